#!/bin/sh
# What was in the output file before heun, and what comes after, stays as it
# was; the file keeps the mode the shell gave it, the open files of standard
# input, output and error their status flags, for the next program that
# uses them; and a slow reader still gets the whole table.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                 needs           body
output.around          -               around
output.mode            modes           mode
output.flags           modes,python3   flags
output.slow_reader     python3         slow_reader
'

# { echo header; heun; echo trailer; } is those three, and heun >>file adds
# the table after what the file held.
around() {
	plain_table
	{
		echo header
		in_scratch "$heun" 2>"$tmp/err"
		status=$?
		echo trailer
	} >"$tmp/out"
	exited_clean
	{ echo header && cat "$tmp/plain" && echo trailer; } >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/out" || fail "{ echo header; heun; echo trailer; } is not those three:" \
		"$(od -c "$tmp/out")"
	echo "earlier bytes" >"$tmp/earlier"
	cp "$tmp/earlier" "$tmp/out"
	given="heun >>file"
	in_scratch "$heun" >>"$tmp/out" 2>"$tmp/err"
	status=$?
	exited_clean
	added=$(kept_then_start "$tmp/earlier" "$(wc -c <"$tmp/plain")") || exit 1
	[ "$added" -eq "$(wc -c <"$tmp/plain")" ] || fail "appended only $added bytes of the table"
}

# A new file under umask 022 and 077, and a file of mode 640 written over:
# each keeps the mode a file the shell makes or has there has.
mode() {
	for how in 022 077 640; do
		rm -f "$tmp/out" "$tmp/ref"
		if [ "$how" = 640 ]; then
			: >"$tmp/out" && chmod 640 "$tmp/out" && cp -p "$tmp/out" "$tmp/ref" || fail "cannot make a file of mode 640"
			given="heun >file, the file of mode 640"
			in_scratch "$heun" >"$tmp/out" 2>"$tmp/err"
			status=$?
		else
			(umask "$how" && : >"$tmp/ref")
			given="heun >file under umask $how"
			(umask "$how" && in_scratch "$heun" >"$tmp/out" 2>"$tmp/err")
			status=$?
		fi
		exited_clean
		# shellcheck disable=SC2012 # ls -l is what shows a mode everywhere
		got=$(ls -ln "$tmp/out" | cut -c 1-10) want=$(ls -ln "$tmp/ref" | cut -c 1-10)
		[ "$got" = "$want" ] || fail "the file's mode is $got, where the shell gave it $want"
	done
}

# Appended to, with O_APPEND, and with O_NONBLOCK as well; and opened for
# reading and writing without O_APPEND (1<>file) over a file of 300 bytes,
# where the table lands at the caller's offset, the file's start, over its
# first bytes, and the rest stays as it was; standard input and error are
# files. Then standard input, output and error each a pipe. After each run,
# the open file of each of the three has the status flags it had before,
# for the next program that reads or writes it.
flags() {
	plain_table
	head -c 300 /dev/zero | tr '\0' o >"$tmp/earlier"
	: >"$tmp/in"
	mkfifo "$tmp/in.pipe" "$tmp/out.pipe" "$tmp/err.pipe" || fail "mkfifo failed"
	for how in "" --nonblock over pipes; do
		if [ "$how" = over ]; then
			given="heun 1<>file, over a file of 300 bytes"
			cp "$tmp/earlier" "$tmp/out"
			spawn "$tmp/report" "$heun" <"$tmp/in" 1<>"$tmp/out" 2>"$tmp/err"
			exited_clean
			{ cat "$tmp/plain" && tail -c "+$(($(wc -c <"$tmp/plain") + 1))" "$tmp/earlier"; } >"$tmp/want"
			cmp -s "$tmp/want" "$tmp/out" ||
				fail "the file is not the table over its first bytes, then the rest as it was:" "$(od -c "$tmp/out")"
		elif [ "$how" = pipes ]; then
			# Each FIFO opened for reading and writing, which waits for no
			# other end, and read by a cat that finds its end once heun
			# and the shell have closed theirs.
			given="standard input, output and error pipes"
			exec 4<>"$tmp/in.pipe" 5<>"$tmp/out.pipe" 6<>"$tmp/err.pipe"
			(exec 4>&- 5>&- 6>&- && exec cat "$tmp/out.pipe" >"$tmp/out") &
			fl_out=$!
			(exec 4>&- 5>&- 6>&- && exec cat "$tmp/err.pipe" >"$tmp/err") &
			fl_err=$!
			spawn "$tmp/report" "$heun" <&4 >&5 2>&6 4>&- 5>&- 6>&-
			exec 4>&- 5>&- 6>&-
			wait "$fl_out" "$fl_err"
			same_as_plain
		else
			given="heun >>file${how:+, O_NONBLOCK set}"
			: >"$tmp/out"
			spawn $how "$tmp/report" "$heun" <"$tmp/in" >>"$tmp/out" 2>"$tmp/err"
			same_as_plain
		fi
		flags_kept "an open file of heun's"
	done
}

# A pipe already full, whose reader reads only once heun waits: heun's
# write waits too, and the whole table arrives.
slow_reader() {
	plain_table
	spawn --out full-pipe "$tmp/report" "$heun" >"$tmp/out" 2>"$tmp/err"
	grep -qx 'fill intact' "$tmp/report" || fail "what filled the pipe did not reach the reader intact"
	same_as_plain
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
