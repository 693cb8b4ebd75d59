#!/bin/sh
# The table leaves in one call, so a reader never sees part of it; on a
# terminal too, where a C library's default buffering writes line by line.
cases='
# name                     needs                              body
single_write.file          tracing,strace                     one_write file
single_write.pipe          tracing,strace                     one_write pipe
single_write.terminal      tracing,strace,terminal,python3    one_write terminal
'

# one_write file|pipe|terminal: traced on that output alone, the table
# leaves in one call of exactly its size, whichever call moves it.
one_write() {
	plain_table
	case $1 in
	file)
		run strace -o "$tmp/trace" -P "$tmp/out" -e "trace=$moves" "$heun"
		;;
	pipe)
		mkfifo "$tmp/fifo" || fail "mkfifo failed"
		cat "$tmp/fifo" >"$tmp/out" &
		reader=$!
		# shellcheck disable=SC2094 # -P names the FIFO heun writes, to trace
		in_scratch strace -o "$tmp/trace" -P "$tmp/fifo" -e "trace=$moves" "$heun" >"$tmp/fifo" 2>"$tmp/err"
		status=$?
		wait "$reader"
		;;
	terminal)
		on_terminal "$tmp/shown" "$tmp/trace" - -e "trace=$moves"
		: >"$tmp/err"
		with_crlf "$tmp/plain" >"$tmp/want"
		cmp -s "$tmp/want" "$tmp/shown" ||
			fail "the terminal shows other than the table:" "$(od -c "$tmp/shown")"
		cp "$tmp/plain" "$tmp/out"
		;;
	esac
	same_as_plain
	one_move
}

# shellcheck source=../lib.sh
. "$(dirname -- "$0")/../lib.sh"
