define help
make setup                install the Debian packages that are missing
make image KERNEL=FILE    compress a raw kernel and build the image
make image PAYLOAD=FILE   build the image around a finished LZMA-alone file
make image                build the image around a demonstration Linux kernel
make boot                 build the image and boot it on the simulated board
make bench                build the image and count what its boot costs
make test                 run the tests
make clean                remove all that was built

O=DIR                     where to build ($(O))
CROSS_COMPILE=PREFIX      the MIPS toolchain ($(CROSS_COMPILE))
RAM_MIB=N                 the board's RAM, which the loader must fit ($(RAM_MIB))
endef

O := build
CROSS_COMPILE ?= mips-linux-gnu-
RAM_MIB ?= 32
HOSTCXX ?= g++

ifneq ($(words $(O)),1)
$(error O is '$(O)': it must name one folder, with no blank in its path)
endif

# These reach the shell only as "$NAME", so a file's name may hold any character.
override KERNEL := $(value KERNEL)
override PAYLOAD := $(value PAYLOAD)
export KERNEL PAYLOAD RAM_MIB

work := $(O)/loader.work
outputs := $(O)/loader.elf $(O)/loader.bin $(O)/linked.elf
host := $(work)/host
check := $(host)/check
warnings := -Wall -Wextra -Wshadow -Werror

MAKEFLAGS += --no-builtin-rules
.DEFAULT_GOAL := image
.PHONY: setup image boot bench test clean help always
.DELETE_ON_ERROR:
.SILENT:

# In `make -j setup test`, the first goal must finish before the next begins.
ifneq ($(filter setup clean,$(MAKECMDGOALS)),)
.NOTPARALLEL:
endif

# Dates can't tell that an older file or another setting was given, so inputs are compared by
# content: this touches the target only if $(1) differs from it.
update_from = cmp -s -- $(1) $@ || cat -- $(1) >$@

# A refused build leaves no earlier image behind to be flashed in its place.
or_refuse = || { rm -f $(outputs); exit 1; }

include payload/payload.mk
include boot/image.mk
include tools/host.mk

image: $(O)/loader.elf
	$(check) report $(O)/linked.elf $(carried)

boot bench: image $(board)
	$(board) $@ $(O) "$$RAM_MIB"

test: $(tests) $(check) $(board) $(linux)
	$(tests) $(work)

packages := make g++ g++-mips-linux-gnu lzma-dev lzma-alone libunicorn-dev libgtest-dev libgmock-dev

setup:
	tools/install_packages.sh $(packages) $(if $(needs_linux),$(linux_packages))

# O may be a folder that holds more than our files.
clean:
	rm -rf $(work) $(outputs)
	rmdir $(O) 2>/dev/null || true

help:
	$(info $(help)):

$(work):
	mkdir -p $@
