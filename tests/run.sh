#!/bin/sh
# Black-box checks of heun, one case per run:
#
#	sh tests/run.sh CASE PATH-TO-HEUN
#
# Exit status 0 passes, 1 fails, 77 skips a case the machine cannot run.
# expected.txt holds the table heun must print, byte for byte; derive.py
# produced it in exact rational arithmetic, not from heun's own output.

name=$1
heun=$2
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/expected.txt
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

fail() {
	printf 'FAIL %s: %s\n' "$name" "$*"
	exit 1
}

skip() {
	printf 'SKIP %s: %s\n' "$name" "$*"
	exit 77
}

# run CMD...: run with stdout and stderr captured, keeping the exit status.
run() {
	"$@" >"$tmp/out" 2>"$tmp/err"
	status=$?
}

# The table, and nothing else, exactly as derived.
same_table() {
	[ "$status" -eq 0 ] || fail "exit status $status, expected 0; stderr: $(cat "$tmp/err")"
	[ -s "$tmp/err" ] && fail "wrote to stderr: $(cat "$tmp/err")"
	cmp -s "$expected" "$tmp/out" || fail "table differs:
$(diff "$expected" "$tmp/out")"
}

# write_error REASON: the run lost the table and said so in one line.
write_error() {
	[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
	printf 'heun: write error: %s\n' "$1" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/err" || fail "stderr was: $(cat "$tmp/err")"
}

# single_write: the trace shows one write(2) to stdout, of the whole table.
single_write() {
	[ "$(grep -c '^write(1, ' "$tmp/trace")" -eq 1 ] || fail "writes to stdout:
$(grep '^write(1, ' "$tmp/trace")"
	same_table
}

case $name in
table)
	run "$heun"
	same_table
	;;
format)
	# The layout on its own, so that a wrong fixture cannot hide a wrong
	# layout: a leading newline, no trailing one, and ten records of
	# " y(X) = Y" whose abscissas step by 0.1 and whose values increase.
	run "$heun"
	[ "$(head -c 1 "$tmp/out" | od -An -tx1)" = " 0a" ] || fail "does not start with a newline"
	[ "$(tail -c 1 "$tmp/out" | od -An -tx1)" = " 0a" ] && fail "ends with a newline"
	d6='[0-9][0-9][0-9][0-9][0-9][0-9]'
	awk -v rec="^ y[(][0-9][.]$d6[)] = [0-9][.]$d6\$" '
		NR == 1 { if ($0 != "") bad = bad "\nfirst line not empty"; next }
		$0 !~ rec { bad = bad "\nnot a record: " $0; next }
		{
			split($0, f, /[()]|= /)
			if (f[2] != sprintf("%.6f", (NR - 1) / 10))
				bad = bad "\nabscissa out of step: " $0
			if (NR > 2 && f[4] + 0 <= last)
				bad = bad "\nvalue does not increase: " $0
			last = f[4] + 0
		}
		END {
			if (NR != 11) bad = bad "\n" NR - 1 " records, expected 10"
			if (bad != "") { print substr(bad, 2); exit 1 }
		}' "$tmp/out" || fail "layout"
	;;
accuracy)
	run "$heun"
	awk -f "$here/accuracy.awk" "$tmp/out" || fail "records stray from the exact solution"
	;;

# Nothing the program is given changes what it prints.
invocation.args)
	run "$heun" one two three
	same_table
	;;
invocation.odd_args)
	run "$heun" "" "$(head -c 100000 /dev/zero | tr '\0' x)" --help -v -- -
	same_table
	;;
invocation.stdin_empty)
	run "$heun" </dev/null
	same_table
	;;
invocation.stdin_random)
	head -c 65536 /dev/urandom >"$tmp/in"
	run "$heun" <"$tmp/in"
	same_table
	;;
invocation.stdin_closed)
	run "$heun" <&-
	same_table
	;;
invocation.comma_locale)
	# A locale whose decimal separator is a comma, built here since few
	# machines have one installed; heun must keep printing points.
	command -v localedef >/dev/null 2>&1 || skip "localedef not found"
	localedef -i de_DE -f UTF-8 "$tmp/de_DE.UTF-8" >"$tmp/localedef.log" 2>&1 ||
		fail "localedef: $(cat "$tmp/localedef.log")"
	point=$(env LC_ALL=de_DE.UTF-8 LOCPATH="$tmp" locale decimal_point)
	[ "$point" = "," ] || fail "the built locale has decimal point '$point'"
	run env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LOCPATH="$tmp" "$heun"
	same_table
	;;

# A table that could not be written is a failure, with the system's reason.
write_error.dev_full)
	[ -w /dev/full ] || skip "no /dev/full"
	"$heun" >/dev/full 2>"$tmp/err"
	status=$?
	write_error "No space left on device"
	;;
write_error.closed_stdout)
	"$heun" >&- 2>"$tmp/err"
	status=$?
	write_error "Bad file descriptor"
	;;

# The table leaves in one write(2), so a reader never sees part of it.
single_write.file | single_write.pipe)
	command -v strace >/dev/null 2>&1 || skip "strace not found"
	strace -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
	# A sanitized build's leak checker refuses to run under a tracer.
	ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
	export ASAN_OPTIONS
	if [ "$name" = single_write.file ]; then
		run strace -o "$tmp/trace" -e trace=write "$heun"
	else
		{
			strace -o "$tmp/trace" -e trace=write "$heun" 2>"$tmp/err"
			echo $? >"$tmp/status"
		} | cat >"$tmp/out"
		status=$(cat "$tmp/status")
	fi
	single_write
	;;
*)
	fail "no such case"
	;;
esac
