# The programs that run on the build machine. An image needs only $(check).

board := $(host)/run_board
tests := $(host)/run_tests

host_objects = $(patsubst %.cpp,$(host)/%.o,$(wildcard $(1)))
board_objects := $(filter-out %/main.o,$(call host_objects,board/*.cpp tools/elf_file.cpp))

$(check): $(call host_objects,tools/*.cpp)
$(board): $(board_objects) $(host)/board/main.o
$(tests): $(board_objects) $(call host_objects,tests/*.cpp)

$(board): libraries := -lunicorn
$(tests): libraries := -lunicorn -lgmock -lgtest -pthread

# The board's hooks run for every instruction; nothing else is worth an optimiser's time.
$(host)/board/%.o: optimisation := -O2

$(check) $(board) $(tests):
	$(HOSTCXX) $^ $(libraries) -o $@

$(host)/%.o: %.cpp $(headers) $(wildcard board/*.h tools/*.h) Makefile tools/host.mk
	mkdir -p $(@D)
	$(HOSTCXX) -std=c++20 $(optimisation) $(warnings) -I. -c $< -o $@

$(call host_objects,tests/*.cpp): $(wildcard tests/*.h)
