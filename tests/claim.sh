#!/bin/sh
# What a configuration claims of its executable, checked as a case of its
# own suite, so that a build whose optimiser folded the arithmetic away, or
# whose flags changed, fails rather than passes:
#
#	sh tests/claim.sh CLAIM PROCESSOR HEUN OBJDUMP [BUILD-DIR [EMULATOR [ARG...]]]
#
# PROCESSOR is the one heun is built for (CMAKE_SYSTEM_PROCESSOR). CLAIM is
# one of:
#
#	runtime  double arithmetic at run time: SSE2 on x86-64, the FPU on Arm
#	folded   no floating-point arithmetic at all: the table is evaluated
#	         at compile time
#	x87      x87 arithmetic, every intermediate in 80-bit registers
#	fma      fused multiply-adds: FMA3 on x86-64, fmadd and kin on Arm
#	musl     linked against musl, whose start-up code is its own
#	windows  no DLL imported but Windows' own, KERNEL32 and msvcrt; and,
#	         installed from BUILD-DIR with --strip as the README does, no
#	         debug information, the same imports and, run through the
#	         EMULATOR, the same table
#
# Exit status 0 when the executable holds what is claimed, 1 when not.

[ $# -ge 4 ] || {
	echo "usage: sh tests/claim.sh CLAIM PROCESSOR HEUN OBJDUMP [BUILD-DIR [EMULATOR [ARG...]]]" >&2
	exit 2
}
claim=$1 processor=$2 heun=$3 objdump=$4
shift 4
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || exit 1
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
LC_ALL=C
export LC_ALL

fail() {
	printf 'FAIL claim.%s: %s\n' "$claim" "$1"
	exit 1
}

# mnemonics FILE: the instructions FILE holds, one a line.
mnemonics() {
	"$objdump" -d --no-show-raw-insn "$1" >"$tmp/disasm" || fail "$objdump -d failed"
	awk '$1 ~ /^[0-9a-f]+:$/ { print $2 }' "$tmp/disasm"
}

# holds some|none WHAT PATTERN: heun holds instructions that match PATTERN,
# WHAT for the messages, or with none holds no such instruction; an empty
# PATTERN is one this processor has not.
holds() {
	[ -n "$3" ] || fail "no pattern here for $processor's $2"
	n=$(mnemonics "$heun" | grep -Ec "$3")
	echo "claim.$claim: $n $2 instructions in $heun"
	if [ "$1" = some ]; then
		[ "$n" -gt 0 ] || fail "$heun holds no $2"
	else
		[ "$n" -eq 0 ] || fail "$heun holds $2, where the table was to be folded at compile time"
	fi
}

# dlls FILE: the DLLs FILE imports, one a line.
dlls() {
	"$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

case $processor in
x86_64 | AMD64 | amd64)
	arith='^v?(add|sub|mul|div)sd$'
	fused='^vf(n)?m(add|sub)[0-9]+sd$'
	x87='^f(add|sub|mul|div)r?[lps]?$'
	;;
aarch64 | arm64)
	arith='^f(add|sub|mul|div)$'
	fused='^f(n)?m(add|sub)$'
	x87=
	;;
*)
	arith='' fused='' x87=''
	;;
esac

case $claim in
runtime) holds some "double arithmetic" "${arith:+$arith|$fused}" ;;
folded) holds none "floating-point arithmetic" "${arith:+$arith|$fused${x87:+|$x87}}" ;;
x87) holds some "x87 arithmetic" "$x87" ;;
fma) holds some "fused multiply-add" "$fused" ;;
musl)
	"$objdump" -t "$heun" >"$tmp/symbols" || fail "$objdump -t failed"
	grep -qw __init_libc "$tmp/symbols" || fail "$heun is not linked against musl: no __init_libc"
	echo "claim.musl: $heun holds musl's start-up code"
	;;
windows)
	[ $# -ge 2 ] || fail "needs the build directory and the emulator"
	build=$1
	shift
	dlls "$heun" >"$tmp/dlls"
	grep -Eivx 'kernel32\.dll|msvcrt\.dll' "$tmp/dlls" >"$tmp/foreign" &&
		fail "$heun imports $(tr '\n' ' ' <"$tmp/foreign"), which Windows does not have"
	echo "claim.windows: $heun imports $(tr '\n' ' ' <"$tmp/dlls")"
	"${CMAKE_COMMAND:-cmake}" --install "$build" --prefix "$tmp/prefix" --strip >"$tmp/install.log" 2>&1 ||
		fail "cmake --install --strip failed: $(cat "$tmp/install.log")"
	exe=$tmp/prefix/bin/heun.exe
	! "$objdump" -h "$exe" | grep -q '[.]debug' || fail "$exe, installed with --strip, holds debug information"
	dlls "$exe" | cmp -s - "$tmp/dlls" || fail "$exe, installed with --strip, imports other DLLs"
	"$@" "$exe" </dev/null >"$tmp/table" 2>"$tmp/err" || fail "the installed heun.exe fails: $(cat "$tmp/err")"
	tr -d '\r' <"$tmp/table" | cmp -s "$here/expected.txt" - || fail "the installed heun.exe prints another table"
	echo "claim.windows: installed with --strip, $(wc -c <"$exe") bytes of $(wc -c <"$heun"), the same imports and table"
	;;
*)
	fail "no such claim"
	;;
esac
