#!/bin/sh
# Usage: build_linux.sh CROSS_COMPILE CONFIG OUTPUT
# Builds a raw Linux kernel from Debian's source package, in a folder beside OUTPUT.
set -eu

case $1 in
    [!/]*/*) cross_compile=$PWD/$1 ;;  # the kernel's make runs in another folder
    *) cross_compile=$1 ;;
esac
config=$(realpath "$2")
output=$3
tree=$(realpath "$output").source
log=$output.log

archive=$(printf '%s\n' /usr/src/linux-source-*.tar.xz | sort -V | tail -n 1)
if [ ! -f "$archive" ]; then
    echo "error: there is no $archive: run 'make setup', or give KERNEL=FILE" >&2
    exit 1
fi

# A bare environment keeps our own settings from the kernel's make; a fixed author, date and
# path make the same source give the same bytes.
kernel_make() {
    env -i PATH="$PATH" make -C "$tree" -j "$(nproc)" ARCH=mips CROSS_COMPILE="$cross_compile" \
        KBUILD_BUILD_USER=kestrin KBUILD_BUILD_HOST=demonstration KBUILD_BUILD_VERSION=1 \
        KBUILD_BUILD_TIMESTAMP=1970-01-01 KCPPFLAGS="-fdebug-prefix-map=$tree=." \
        "$@" >>"$log" 2>&1 && return
    tail "$log" >&2
    echo "error: Linux did not build; all its messages are in $log" >&2
    exit 1
}

echo "Building the demonstration kernel from $archive."
echo "This happens once, and takes about two minutes on 8 cores."

# The source takes over a gigabyte, and nothing needs it afterwards.
trap 'rm -rf "$tree"' EXIT
trap 'exit 1' INT TERM
rm -rf "$tree" "$log"
mkdir -p "$tree"
tar -xf "$archive" -C "$tree" --strip-components=1

kernel_make KCONFIG_ALLCONFIG="$config" allnoconfig
kernel_make vmlinux
${cross_compile}objcopy -O binary "$tree/vmlinux" "$tree/vmlinux.bin"
mv "$tree/vmlinux.bin" "$output"
