#!/bin/sh
# Lets this machine (Debian, amd64) run programs of another processor under user-mode
# emulation, for the end-to-end tests of a build for it: emulated_execution.sh MACHINE
# [PACKAGE...], MACHINE being the emulator's name, qemu-MACHINE-static, and PACKAGEs what the
# tests need beside it:
#
#   i386 wine32:i386  32-bit Windows programs under 32-bit Wine (`make windows32`), whose 32-bit
#                     x86 code the processor here does not run itself;
#   aarch64, arm, i386, riscv64, ppc64le, s390x, ...
#                     Linux programs for that processor (`make linux-ARCH`; the fourth column of
#                     cmake/linux-machines.txt).
#
# Each step is taken only when its check finds it missing:
#
#   1. the packages: qemu-user-static, which holds the emulators, and the PACKAGEs, with the
#      architecture that a PACKAGE's name ends in (wine32:i386) added to dpkg;
#   2. the kernel's binfmt_misc file system, mounted;
#   3. an entry there that hands the machine's programs to its emulator: Debian registers none
#      for i386 on amd64, expecting the processor to run them itself, and none for the others on
#      a machine without systemd.
#
# Steps that change the machine need root, or sudo.
set -eu

fail() {
  echo "emulated_execution.sh: $*" >&2
  exit 1
}

# The entry matches the ELF header's first 20 bytes against a magic, under a mask of the bytes
# that count: class (32- or 64-bit), byte order, version 1, any OS ABI, type executable or
# shared object, and the machine. qemu-user-static gives them for each processor in a file for
# systemd, but none for i386, where they are set here. The kernel reads the \x escapes itself.
machine=${1:-}
[ -n "$machine" ] || fail "usage: emulated_execution.sh MACHINE [PACKAGE...]"
shift
packages="qemu-user-static $*"
if [ "$machine" = i386 ]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\xfe\xff\xff\xff'
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    fail "needs root to run: $*"
  fi
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# 1. The packages.
fresh_architecture=false
for package in $packages; do
  case "$package" in
    *:*) architecture=${package#*:} ;;
    *) continue ;;
  esac
  if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    as_root dpkg --add-architecture "$architecture" ||
      fail "cannot add the $architecture architecture to dpkg"
    fresh_architecture=true
  fi
done
missing=
for package in $packages; do
  installed "$package" || missing="$missing $package"
done
if [ -n "$missing" ]; then
  # A new architecture has no package lists yet.
  # shellcheck disable=SC2086 # one word per package
  if $fresh_architecture || ! apt-cache show $missing >/dev/null 2>&1; then
    as_root apt-get update -qq || fail "apt-get update failed"
  fi
  # shellcheck disable=SC2086 # one word per package
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $missing ||
    fail "cannot install:$missing"
fi

# 2. binfmt_misc.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
  as_root mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    fail "cannot mount binfmt_misc on $binfmt: this machine (or container) does not let" \
      "programs of another processor be started through an emulator"
fi

# 3. The entry. With the flag F the kernel opens the emulator now, so that the emulator is found
# from any mount namespace.
interpreter=/usr/bin/qemu-$machine-static
[ -x "$interpreter" ] || fail "no emulator $interpreter for $machine programs"
entry=$binfmt/qemu-$machine
if [ ! -e "$entry" ]; then
  if [ -z "${magic:-}" ]; then
    systemd_entry=/usr/lib/binfmt.d/qemu-$machine.conf
    [ -r "$systemd_entry" ] || fail "$systemd_entry, which gives the ELF header of $machine" \
      "programs, is missing"
    magic=$(cut -d: -f5 "$systemd_entry")
    mask=$(cut -d: -f6 "$systemd_entry")
  fi
  printf '%s\n' ":qemu-$machine:M::$magic:$mask:$interpreter:F" | as_root tee "$binfmt/register" \
    >/dev/null || fail "cannot register $interpreter for $machine programs in $binfmt"
elif ! grep -qx enabled "$entry"; then
  echo 1 | as_root tee "$entry" >/dev/null || fail "cannot enable $entry"
fi
