#!/bin/sh
# Lets this machine (Debian, amd64) run the 32-bit Windows build under Wine, for the end-to-end
# tests of `make windows32`. Each step is taken only when its check finds it missing:
#
#   1. the i386 architecture in dpkg, and the packages wine32:i386 (32-bit Wine) and
#      qemu-user-static (which runs its 32-bit x86 code on this machine);
#   2. the kernel's binfmt_misc file system, mounted;
#   3. an entry there that hands 32-bit x86 programs to qemu-i386: Debian registers none on
#      amd64, expecting the processor to run them itself, which it cannot here.
#
# Steps that change the machine need root, or sudo.
set -eu

fail() {
  echo "win32_execution.sh: $*" >&2
  exit 1
}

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
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386 || fail "cannot add the i386 architecture to dpkg"
  fresh_architecture=true
fi
missing=
for package in wine32:i386 qemu-user-static; do
  installed "$package" || missing="$missing $package"
done
if [ -n "$missing" ]; then
  # A new architecture has no package lists yet.
  if $fresh_architecture || ! apt-cache show wine32:i386 >/dev/null 2>&1; then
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

# 3. The entry. It matches the first 20 bytes of an ELF header: class 32-bit, little-endian,
# version 1, any OS ABI, type executable or shared object (2 or 3, hence the mask's fe), machine
# i386 (3). The kernel reads the \x escapes itself. With the flag F it opens the emulator now,
# so that the emulator is found from any mount namespace.
interpreter=/usr/bin/qemu-i386-static
entry=$binfmt/qemu-i386
if [ ! -e "$entry" ]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\xfe\xff\xff\xff'
  printf '%s\n' ":qemu-i386:M::$magic:$mask:$interpreter:F" | as_root tee "$binfmt/register" \
    >/dev/null || fail "cannot register $interpreter for 32-bit x86 programs in $binfmt"
elif ! grep -qx enabled "$entry"; then
  echo 1 | as_root tee "$entry" >/dev/null || fail "cannot enable $entry"
fi
