#!/bin/sh
# The table leaves in one call, so a reader never sees part of it; on a
# terminal too, where a C library's default buffering writes line by line.
# Where that call takes only part, the rest follows, once, however often
# that happens.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                     needs                              body
single_write.file          tracing,strace                     one_write file
single_write.pipe          tracing,strace                     one_write pipe
single_write.terminal      tracing,strace,terminal,python3    one_write terminal
single_write.cut_short     signals,tracing,strace,python3     cut_short 1100
single_write.cut_twice     signals,tracing,strace,python3     cut_short 1100 1150
single_write.cut_thrice    signals,tracing,strace,python3     cut_short 1100 1150 1180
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

# cut_short LIMIT...: writes cut short for real, once for each LIMIT,
# and the rest following each time. Appended to a file of 1000 bytes,
# under a soft file-size limit of the first LIMIT for heun alone, a write
# takes the table's bytes up to that limit and no more. strace holds heun
# for 200 ms at the end of every call that may move data to the file,
# whichever comes first (one that moves nothing, a probe, may), while
# spawn.py, finding the file at the limit, lifts it to the next LIMIT, and
# past the last to the hard limit; so the next write can take the rest, up
# to the next limit. The rest follows, once, every time: the file is its
# 1000 bytes and the table, and heun exits with 0. SIGXFSZ is ignored, so
# that a write made before a lift fails, as the trace then shows, rather
# than ending heun. strace writes its trace through a FIFO, which the limit
# does not bind.
cut_short() {
	plain_table
	cs_limits=$(printf '%s,' "$@")
	cs_limits=${cs_limits%,}
	head -c 1000 /dev/zero | tr '\0' e >"$tmp/earlier"
	cp "$tmp/earlier" "$tmp/out"
	mkfifo "$tmp/fifo" || fail "mkfifo failed"
	cat "$tmp/fifo" >"$tmp/trace" &
	reader=$!
	# Held open for writing until strace has gone, so that the reader
	# meets the end neither before strace nor never, whatever strace does.
	exec 3>"$tmp/fifo"
	# shellcheck disable=SC2094 # --lift and -P name the file heun writes, to watch and trace
	spawn --ignore --fsize "$cs_limits" --lift "$tmp/out" "$tmp/report" strace -qq -o "$tmp/fifo" -P "$tmp/out" \
		-e "trace=$moves" -e "inject=$moves:delay_exit=200000" "$heun" >>"$tmp/out" 2>"$tmp/err"
	exec 3>&-
	wait "$reader"
	given="writes cut short at the file-size limits $cs_limits"
	hard_limit_allows "$((1000 + $(wc -c <"$tmp/plain")))"
	grep -E "$is_move" "$tmp/trace" >"$tmp/moves"
	! grep -q ' = -1 EFBIG' "$tmp/moves" ||
		skip "heun wrote again before a limit was lifted, so strace did not hold it long enough here; the trace:" "$(cat "$tmp/trace")"
	exited_clean
	cat "$tmp/earlier" "$tmp/plain" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/out" ||
		fail "the file is not its 1000 bytes and then the table once; what follows the 1000:" \
			"$(tail -c +1001 "$tmp/out" | od -c)"
	# The table written whole, the file met every limit on its way, unless
	# a limit did not bind here.
	grep -qx "lifted $# of $#" "$tmp/report" ||
		skip "the table is whole, but not every limit bound it, so not every write was cut short; the report:" "$(cat "$tmp/report")"
}

# one_move: the trace in $tmp/trace of the calls that move data, taken with
# -P, shows one call that moved bytes, which took the whole table. A call
# that moved none, as its result of 0 or its failure shows, is no write:
# musl's printf on an unbuffered stream ends with an empty writev.
one_move() {
	grep -E "$is_move" "$tmp/trace" >"$tmp/moves"
	grep -E "$moved" "$tmp/moves" >"$tmp/moved"
	[ "$(wc -l <"$tmp/moved")" -eq 1 ] || fail "the table left in these calls, not in one:" "$(contents "$tmp/moves")"
	grep -q " = $(wc -c <"$tmp/plain")\$" "$tmp/moved" ||
		fail "the one call did not take the whole table:" "$(cat "$tmp/moves")"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
