#!/bin/sh
# The table leaves in one call, so a reader never sees part of it; on a
# terminal too, where a C library's default buffering writes line by line.
# Where that call takes only part, the rest follows, once.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                     needs                              body
single_write.file          tracing,strace                     one_write file
single_write.pipe          tracing,strace                     one_write pipe
single_write.terminal      tracing,strace,terminal,python3    one_write terminal
single_write.cut_short     signals,tracing,strace,python3     cut_short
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

# A write cut short for real: appended to a file of 1000 bytes, under a
# soft file-size limit of 1100 for heun alone, the write takes the table's
# first 100 bytes and no more. strace holds heun for 200 ms at the end of
# every call that may move data to the file, whichever comes first (one
# that moves nothing, a probe, may), while spawn.py, finding the file at
# the limit, lifts it; so the next write can take the rest.
# The rest follows, once: the file is its 1000 bytes and the table, and
# heun exits with 0. SIGXFSZ is ignored, so that a write made before the
# lift fails, as the trace then shows, rather than ending heun. strace
# writes its trace through a FIFO, which the limit does not bind.
cut_short() {
	plain_table
	head -c 1000 /dev/zero | tr '\0' e >"$tmp/earlier"
	cp "$tmp/earlier" "$tmp/out"
	mkfifo "$tmp/fifo" || fail "mkfifo failed"
	cat "$tmp/fifo" >"$tmp/trace" &
	reader=$!
	# Held open for writing until strace has gone, so that the reader
	# meets the end neither before strace nor never, whatever strace does.
	exec 3>"$tmp/fifo"
	# shellcheck disable=SC2094 # --lift and -P name the file heun writes, to watch and trace
	spawn --ignore --fsize 1100 --lift "$tmp/out" "$tmp/report" strace -qq -o "$tmp/fifo" -P "$tmp/out" \
		-e "trace=$moves" -e "inject=$moves:delay_exit=200000" "$heun" >>"$tmp/out" 2>"$tmp/err"
	exec 3>&-
	wait "$reader"
	hard_limit_allows "$((1000 + $(wc -c <"$tmp/plain")))"
	grep -qx lifted "$tmp/report" ||
		skip "the file did not reach the limit while heun ran, so no write was cut short there; the trace:" "$(contents "$tmp/trace")"
	grep -E "$is_move" "$tmp/trace" >"$tmp/moves"
	grep -q ' = 100 [(]DELAYED[)]$' "$tmp/moves" ||
		skip "no write took the 100 bytes the limit left and was held there; the trace:" "$(contents "$tmp/trace")"
	! grep -q ' = -1 EFBIG ' "$tmp/moves" ||
		skip "heun wrote again before the limit was lifted; the trace:" "$(cat "$tmp/trace")"
	exited_clean
	cat "$tmp/earlier" "$tmp/plain" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/out" ||
		fail "after a write that took 100 bytes, the file is not its 1000 bytes and then the table once; what follows the 1000:" \
			"$(tail -c +1001 "$tmp/out" | od -c)"
}

# shellcheck source=../lib.sh
. "$(dirname -- "$0")/../lib.sh"
