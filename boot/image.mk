# Compiles the loader, links it with $(payload) in place, and wraps it into the image file.

lzma_sdk := /usr/include/lzma
mips := $(work)/mips

target_flags := -EB -mabi=32 -march=mips32 -msoft-float -mno-abicalls -fno-pic -G0 \
    -ffreestanding -fno-stack-protector -fno-asynchronous-unwind-tables \
    -ffunction-sections -fdata-sections -g -gno-record-gcc-switches -fdebug-prefix-map="$$PWD"=.
compile_flags := $(target_flags) -I. -Iboot/libc -isystem $(lzma_sdk) -D_LZMA_PROB32

# The decoder is nearly all of a boot's time, so it alone is built for speed. The flags were
# chosen with `make bench`. Branch-likely saves a little more, but MIPS32 deprecates it.
decoder_flags := -O2 -fno-schedule-insns -frename-registers -fno-tree-ch -flto

# Only strings are to follow the code, each in whole words: no lookup tables, no shared tails.
loader_flags := -std=c++20 -Os -fno-exceptions -fno-rtti -fno-tree-switch-conversion \
    -fno-merge-constants -mno-check-zero-division $(warnings)

# Optimised together with its one caller, the SDK sheds the modes that we never use. The console
# stays out, to keep its routines callable; so does memcpy, which the optimiser would drop too soon.
$(patsubst %,$(mips)/%.o,$(wildcard boot/*.cpp)): loader_flags += -flto

sources := $(sort $(wildcard boot/*.S boot/*.cpp boot/libc/*.cpp console/*.cpp))
objects := $(sources:%=$(mips)/%.o) $(mips)/LzmaDec.o
scripts := $(mips)/linked.ld $(mips)/image_file.ld

# Every header, not generated dependencies: those would be lost whenever O is spelt another way.
headers := $(wildcard boot/*.h boot/libc/*.h console/*.h hardware/*.h)
$(objects) $(scripts): $(headers) $(lzma_sdk)/LzmaDec.c Makefile boot/image.mk $(work)/toolchain

$(work)/toolchain: always | $(work)
	$(CROSS_COMPILE)g++ --version >$@.new || \
	    { echo "error: can't run $(CROSS_COMPILE)g++: try 'make setup'" >&2; false; } $(or_refuse)
	echo '$(CROSS_COMPILE)' >>$@.new
	$(call update_from,$@.new)

$(work)/ram_mib: always | $(work)
	echo "$$RAM_MIB" >$@.new
	$(call update_from,$@.new)

$(mips)/%.cpp.o: %.cpp
	mkdir -p $(@D)
	$(CROSS_COMPILE)g++ $(compile_flags) $(loader_flags) -c $< -o $@

$(mips)/%.S.o: %.S
	mkdir -p $(@D)
	$(CROSS_COMPILE)g++ $(compile_flags) $(warnings) -Wa,--fatal-warnings \
	    -DPAYLOAD_FILE='"$(payload)"' -c $< -o $@

$(mips)/boot/payload.S.o: $(payload)

$(mips)/LzmaDec.o: $(lzma_sdk)/LzmaDec.c
	mkdir -p $(@D)
	$(CROSS_COMPILE)gcc $(compile_flags) $(decoder_flags) -c $< -o $@

$(lzma_sdk)/LzmaDec.c:
	echo "error: there is no $@: try 'make setup'" >&2; false

$(scripts): $(mips)/%: boot/%
	mkdir -p $(@D)
	$(CROSS_COMPILE)gcc -E -P -undef -x c -I. $< -o $@

# Each output is made under $(mips) and moved into O only when it is whole.
$(O)/linked.elf: $(objects) $(mips)/linked.ld $(check) $(work)/ram_mib
	rm -f $(outputs)
	$(CROSS_COMPILE)g++ $(target_flags) $(warnings) -flto -nostdlib -static -no-pie \
	    -T $(mips)/linked.ld -Wl,--nmagic,--gc-sections,--build-id=none \
	    $(objects) -o $(mips)/linked.elf
	$(check) fit $(mips)/linked.elf $(carried) "$$RAM_MIB"
	mv $(mips)/linked.elf $@

$(O)/loader.bin: $(O)/linked.elf
	$(CROSS_COMPILE)objcopy -O binary $< $(mips)/loader.bin
	mv $(mips)/loader.bin $@

# The wrapper's own symbols are named after the raw image's path, so image_file.ld replaces them.
$(O)/loader.elf: $(O)/loader.bin $(mips)/image_file.ld
	$(CROSS_COMPILE)ld -EB -r -b binary $< -o $(mips)/wrapped.o
	$(CROSS_COMPILE)objcopy --rename-section .data=.text,alloc,load,readonly,code,contents \
	    --strip-all $(mips)/wrapped.o
	$(CROSS_COMPILE)ld -EB -T $(mips)/image_file.ld -z max-page-size=0x1000 $(mips)/wrapped.o \
	    -o $(mips)/loader.elf
	mv $(mips)/loader.elf $@
