#!/bin/sh
# What a configuration claims of its executable, checked as a case of its
# own suite, so that a build whose optimiser folded the arithmetic away, or
# whose flags changed, fails rather than passes:
#
#	sh tests/claim.sh CLAIM PROCESSOR HEUN OBJDUMP [BUILD-DIR [EMULATOR [ARG...]]]
#	sh tests/claim.sh --list
#
# PROCESSOR is the one heun is built for (CMAKE_SYSTEM_PROCESSOR); the
# instructions each processor has are in its row of cmake/processors.txt.
# --list prints the claims, one a line, and the configure step refuses a
# HEUN_CLAIM that is not one of them, and stops on a row of that table
# that lacks a field. CLAIM is one of the table below.
#
# Exit status 0 when the executable holds what is claimed, 1 when not.

# The claims, one a row: a claim, and to the line's end what an executable
# that makes it holds. Each has its check below.
claims='
runtime    double arithmetic at run time: SSE2 on x86-64, the FPU elsewhere (on i686 the x87 or SSE2)
folded     no floating-point arithmetic at all: the table is evaluated at compile time
x87        x87 arithmetic, every intermediate in 80-bit registers
fma        fused multiply-adds: FMA3 on x86, fmadd and kin elsewhere
sanitized  AddressSanitizer and UndefinedBehaviorSanitizer: each one'"'"'s run-time library linked in, and its checks called from main
musl       linked against musl, whose start-up code is its own
windows    no DLL imported but Windows'"'"' own, KERNEL32 and msvcrt; and, installed from BUILD-DIR with --strip as the README does, no debug information, the same imports and, run through the EMULATOR, the same table
'
# claim_names: the claims, one a line.
claim_names() {
	printf '%s\n' "$claims" | awk 'NF { print $1 }'
}
# processor_rows: each row of cmake/processors.txt that lacks a field, on
# standard error, naming it; fails where there is one.
processor_rows() {
	awk '!/^#/ && NF {
		if (NF < 6 || $1 !~ /^[a-z0-9_]+-linux-[a-z0-9_]+$/ || $2 !~ /^(big|little)$/ || $3 == "-") {
			printf "cmake/processors.txt, line %d: no triple, byte order, arithmetic and machine: %s\n", NR, $0 >"/dev/stderr"
			bad = 1
		}
	}
	END { exit bad }' "$(dirname -- "$0")/../cmake/processors.txt"
}
if [ "${1-}" = --list ]; then
	processor_rows || exit 1
	claim_names
	exit
fi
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

claim_names | grep -qx -- "$claim" || fail "no such claim; the claims are $(claim_names | tr '\n' ' ' | sed 's/ $//')"

# disassemble: heun's disassembly, in $tmp/disasm.
disassemble() {
	"$objdump" -d --no-show-raw-insn "$heun" >"$tmp/disasm" || fail "$objdump -d failed"
}

# holds some|none WHAT PATTERN [WHY]: heun holds instructions that match
# PATTERN, WHAT for the messages, or with none holds no such instruction;
# an empty PATTERN is one this processor has not, for the reason WHY.
holds() {
	why=${4-}
	[ -n "$why" ] || why="cmake/processors.txt gives $processor no $2: add it to the processor's row"
	[ -n "$3" ] || fail "$why"
	disassemble
	n=$(awk '$1 ~ /^[0-9a-f]+:$/ { print $2 }' "$tmp/disasm" | grep -Ec -- "$3")
	echo "claim.$claim: $n $2 instructions in $heun"
	if [ "$1" = some ]; then
		[ "$n" -gt 0 ] || fail "$heun holds no $2"
	else
		[ "$n" -eq 0 ] || fail "$heun holds $2, where the table was to be folded at compile time"
	fi
}

# sanitizer NAME LIB SYMBOL CHECK: heun holds the sanitizer NAME: its
# run-time library libLIB is linked in, as a shared library or within heun,
# which then defines the library's SYMBOL; and main, or a part the compiler
# split from it (main.cold), calls its checks, the functions whose names
# begin with CHECK. Only main's calls count, since the library's own code
# calls some of those functions too. What heun lacks is added to $missing.
sanitizer() {
	linked=$(sed -n "s/^ *NEEDED *\(lib$2[.]so[.0-9]*\)$/\1/p" "$tmp/headers")
	if [ -z "$linked" ] && awk -v sym="$3" '$NF == sym && !/[*]UND[*]/ { found = 1 } END { exit !found }' "$tmp/symbols"; then
		linked="lib$2 within heun"
	fi
	calls=$(grep -Ec "<$4[^>]*>" "$tmp/main")
	echo "claim.sanitized: $1: run-time library ${linked:-none}, $calls calls from main to its checks"
	lacks=
	[ -n "$linked" ] || lacks="its run-time library, lib$2"
	[ "$calls" -gt 0 ] || lacks="${lacks:+$lacks, and }its checks, calls from main to $4*"
	[ -z "$lacks" ] || missing="${missing:+$missing; }$1: $lacks"
}

# dlls FILE: the DLLs FILE imports, one a line.
dlls() {
	"$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# The processor's row of cmake/processors.txt, for PROCESSOR as a toolchain
# file names it (the first part of a Debian triple: arm, i686, powerpc64le)
# or as uname -m does on the processor itself (armv7l, ppc64le): the
# instructions of its double arithmetic, fused multiply-adds and x87
# arithmetic, each empty where it has none, or all where it has no row.
case $processor in
AMD64 | amd64) cpu=x86_64 ;;
i[3-6]86 | x86) cpu=i686 ;;
arm64 | ARM64) cpu=aarch64 ;;
arm*) cpu=arm ;;
ppc64le) cpu=powerpc64le ;;
ppc64) cpu=powerpc64 ;;
ppc) cpu=powerpc ;;
*) cpu=$processor ;;
esac
awk -v cpu="$cpu" '!/^#/ && NF && substr($1, 1, index($1, "-") - 1) == cpu { print $3, $4, $5; exit }' \
	"$here/../cmake/processors.txt" >"$tmp/row"
read -r arith fused x87 <"$tmp/row"
[ "${arith-}" != - ] || arith=
[ "${fused-}" != - ] || fused=
[ "${x87-}" != - ] || x87=

case $claim in
runtime) holds some "double arithmetic" "${arith:+$arith${fused:+|$fused}}" ;;
folded) holds none "floating-point arithmetic" "${arith:+$arith${fused:+|$fused}${x87:+|$x87}}" ;;
x87) holds some "x87 arithmetic" "$x87" "x87 arithmetic is x86's alone, and heun is built for $processor" ;;
fma) holds some "fused multiply-add" "$fused" ;;
sanitized)
	"$objdump" -p "$heun" >"$tmp/headers" || fail "$objdump -p failed"
	"$objdump" -t "$heun" >"$tmp/symbols" || fail "$objdump -t failed"
	disassemble
	awk '/^[0-9a-f]+ <.*>:$/ { on = $2 ~ /^<[.]?main([.][a-z0-9.]*)?>:$/ } on' "$tmp/disasm" >"$tmp/main"
	[ -s "$tmp/main" ] || fail "$heun has no function main to look into"
	missing=
	sanitizer AddressSanitizer asan __asan_init __asan_report_
	sanitizer UndefinedBehaviorSanitizer ubsan __ubsan_handle_type_mismatch_v1 __ubsan_handle_
	[ -z "$missing" ] || fail "$heun lacks $missing"
	;;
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
	fail "claim.sh lists the claim $claim, but has no check for it"
	;;
esac
