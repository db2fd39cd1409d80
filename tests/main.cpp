#include <gtest/gtest.h>

#include <iostream>

#include "tests/workshop.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: run_tests WORK_FOLDER, from the top of the source tree\n";
        return 2;
    }
    workshop::open(argv[1]);
    const int status = RUN_ALL_TESTS();
    workshop::close();

    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    std::cout << tests.successful_test_count() << " passed, " << tests.failed_test_count()
              << " failed\n";
    return status;
}
