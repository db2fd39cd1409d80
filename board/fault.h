#pragma once

#include <stdexcept>

// Something that real hardware might let pass, but a sound loader never does.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};
