#!/bin/sh
# A table that could not be written is a failure, with the system's reason
# in one line; a signal at its default ends heun as it ends any program.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                            needs                                body
write_error.dev_full              dev_full                             lost_to full ENOSPC
write_error.closed_stdout         -                                    lost_to closed EBADF
write_error.named_copy            dev_full                             lost_as copy
write_error.argv0                 native,dev_full,python3              lost_as argv0
write_error.told_on_terminal      terminal,dev_full,python3            told_on_terminal
write_error.disk_full_partial     mount_ns                             disk_fills 100
write_error.disk_full_last        mount_ns                             disk_fills -10
write_error.file_size             signals,python3                      file_size_limit 0 ignored
write_error.sigxfsz               signals,python3                      file_size_limit 0 default
write_error.file_size_partial     signals,python3                      file_size_limit 100 ignored
write_error.sigxfsz_partial       signals,python3                      file_size_limit 100 default
write_error.broken_pipe           signals,python3                      reader_gone pipe ignored
write_error.sigpipe               signals,python3                      reader_gone pipe default
write_error.sent_signals          signals,python3                      sent_signals HUP INT QUIT TERM USR1 USR2 ALRM
write_error.socket                signals,python3                      reader_gone socket ignored default
write_error.seqpacket             sockets,python3                      peer_gone seqpacket EPIPE
write_error.datagram              sockets,python3                      peer_gone datagram ECONNREFUSED
write_error.pipe_reader_gone      no_sigpipe,python3                   reader_gone_is_error
write_error.tcp_peer              sockets,python3                      tcp_peer
write_error.terminal              terminal,tracing,strace,python3      terminal_hangs_up
write_error.close                 tracing,strace                       close_fails
write_error.fails_once            tracing,strace                       fails_once
write_error.english_words         translated_locale,dev_full           english_words
write_error.nonblocking           modes,python3                        full_nonblocking untraced
write_error.nonblocking_traced    modes,tracing,native,strace,python3  full_nonblocking traced
'

# lost_to full|closed ERRNO: standard output /dev/full, or closed; with
# standard error a file, and then a pipe, whose reader keeps what it reads.
lost_to() {
	mkfifo "$tmp/err.pipe" || fail "mkfifo failed"
	for lt_err in file pipe; do
		given="standard error a $lt_err"
		lt_to=$tmp/err
		if [ "$lt_err" = pipe ]; then
			cat "$tmp/err.pipe" >"$tmp/err" &
			lt_to=$tmp/err.pipe
		fi
		if [ "$1" = full ]; then
			in_scratch "$heun" >/dev/full 2>"$lt_to"
		else
			in_scratch "$heun" >&- 2>"$lt_to"
		fi
		status=$?
		[ "$lt_err" = file ] || wait "$!"
		reports_error "$2"
	done
}

# lost_as copy|argv0: standard output /dev/full, and heun run under
# another name, hn: a copy of its executable of that name (hn.exe where it
# is built for Windows), made beside it in the build tree and run as heun
# is, through the emulator if any, which then gives argv[0] as it will; or
# the executable itself with argv[0] hn, which only a native run passes
# on as it is given. The message names heun all the same, as heun(1) and
# the README give it.
lost_as() {
	if [ "$1" = copy ]; then
		la_name=hn
		[ -z "$windows" ] || la_name=hn.exe
		given="heun run as a copy of it named $la_name"
		# A directory of the harness's, which it removes at the end.
		[ -n "$bin" ] || bin=$(mktemp -d "$heun_dir/run.XXXXXX") ||
			fail "cannot make a directory beside heun for a copy of it"
		mkdir "$bin/as" && cp "$heun_file" "$bin/as/$la_name" ||
			fail "cannot copy heun's executable to $bin/as/$la_name"
		la_run=$bin/as/$la_name
		if [ -n "${emulator-}" ]; then
			wrap as-hn "$la_run" || fail "cannot make a script that runs $la_name through the emulator"
			la_run=$bin/as-hn
		fi
		in_scratch "$la_run" >/dev/full 2>"$tmp/err"
		status=$?
	else
		given="heun run with argv[0] hn"
		spawn --argv0 hn "$tmp/report" "$heun_file" >/dev/full 2>"$tmp/err"
	fi
	reports_error ENOSPC
}

# Standard output /dev/full, and standard error a terminal, which is
# standard input too, as a login shell's is, whose TERM has colours, with
# NO_COLOR unset: the terminal shows the one line of the message, each
# newline as the terminal writes it, CR LF, and nothing else.
told_on_terminal() {
	spawn --err pty "$tmp/report" env -u NO_COLOR TERM=xterm-256color "$heun" >/dev/full 2>"$tmp/shown"
	[ "$status" != timeout ] || fail "still running 10 s after it started, with nothing typed"
	[ "$status" = 1 ] || fail "exit status $status, expected 1; the terminal shows:" "$(od -c "$tmp/shown")"
	tot_words=$(words_for ENOSPC) || exit 1
	printf 'heun: write error: %s\n' "$tot_words" >"$tmp/message"
	with_crlf "$tmp/message" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/shown" ||
		fail "the terminal shows other than the one line of the message for ENOSPC:" "$(od -c "$tmp/shown")"
	grep -qx 'modes same' "$tmp/report" || fail "the terminal's modes are not as they were before heun"
}

# disk_fills ROOM: a file system that fills up after ROOM bytes of the
# table, or, where ROOM is negative, that many bytes short of the whole
# table, in its last record, appended to a file that held earlier bytes: a
# small tmpfs, in a mount namespace of the case's own. The file ends ROOM
# bytes short of a page, and every other page is taken. The error is
# ENOSPC, but on Windows whatever the C runtime makes of it: Wine's msvcrt
# reports a write that a full disk cut short as EINVAL.
disk_fills() {
	plain_table
	room=$1
	[ "$room" -ge 0 ] || room=$(($(wc -c <"$tmp/plain") + room))
	page=$(getconf PAGESIZE 2>/dev/null) || page=4096
	head -c "$((page - room))" /dev/zero | tr '\0' e >"$tmp/earlier"
	mkdir "$tmp/small"
	# shellcheck disable=SC2086 # the shell and its options
	in_mount_ns $test_shell -c '
		small=$1 tmp=$2 heun=$3 page=$4
		mount -t tmpfs -o size=$((page * 16)) tmpfs "$small" || exit 2
		cp "$tmp/earlier" "$small/out" || exit 2
		cat /dev/zero >"$small/fill" 2>/dev/null
		cd "$tmp/cwd" && "$heun" >>"$small/out" 2>"$tmp/err" 9>&-
		echo $? >"$tmp/status"
		cp "$small/out" "$tmp/out"' sh "$tmp/small" "$tmp" "$heun" "$page" ||
		fail "could not make a small file system and fill it"
	status=$(cat "$tmp/status")
	kept_then_start "$tmp/earlier" "$room" >/dev/null
	if [ -n "$windows" ]; then
		reports_some_error
	else
		reports_error ENOSPC
	fi
}

# file_size_limit ROOM ignored|default: a soft file-size limit, for heun
# alone, below a higher hard one, met after ROOM bytes of the table,
# appended to a file of 1000 bytes. heun writes what the soft limit allows,
# the table's first ROOM bytes, and no more. With SIGXFSZ ignored the write
# of the rest fails with EFBIG; at its default SIGXFSZ ends heun silently,
# as it ends any program. A write that took only part is no success.
file_size_limit() {
	plain_table
	head -c 1000 /dev/zero | tr '\0' e >"$tmp/earlier"
	cp "$tmp/earlier" "$tmp/out"
	ignore=
	[ "$2" = default ] || ignore=--ignore
	spawn $ignore --fsize "$((1000 + $1))" "$tmp/report" "$heun" >>"$tmp/out" 2>"$tmp/err"
	hard_limit_allows "$((1001 + $1))"
	added=$(kept_then_start "$tmp/earlier" "$1") || exit 1
	[ "$added" -eq "$1" ] || fail "added $added bytes of the table, where the limit left room for $1"
	if [ "$2" = default ]; then
		killed_by XFSZ
	else
		reports_error EFBIG
	fi
}

# reader_gone pipe|socket ignored|default...: a reader that has gone away,
# of a pipe or a socket. With SIGPIPE ignored heun sees EPIPE and says so;
# at its default SIGPIPE ends heun silently, as it does a filter.
reader_gone() {
	out=closed-$1
	shift
	for disposition; do
		given="SIGPIPE $disposition"
		if [ "$disposition" = ignored ]; then
			spawn --ignore --out "$out" "$tmp/report" "$heun" 2>"$tmp/err"
			reports_error EPIPE
		else
			spawn --out "$out" "$tmp/report" "$heun" 2>"$tmp/err"
			killed_by PIPE
		fi
	done
}

# sent_signals NAME...: heun waits on a full pipe, whose reader reads only
# once heun has ended, and is sent each signal NAME in turn, at its default
# action, as a user sends it with kill, a key of the terminal or a hang-up:
# the signal ends heun, which writes nothing to standard error, and
# nothing of the table reaches the reader. Through an emulator SIGQUIT is
# left out: qemu-user says on standard error itself that a signal whose
# default dumps core ended the program it ran.
sent_signals() {
	for ss_signal; do
		! { [ "$ss_signal" = QUIT ] && built emulated; } || continue
		given="SIG$ss_signal sent while heun waits on a full pipe"
		spawn --out full-pipe --signal "$ss_signal" "$tmp/report" "$heun" >"$tmp/out" 2>"$tmp/err"
		grep -qx 'fill intact' "$tmp/report" || fail "what filled the pipe did not reach the reader intact"
		killed_by "$ss_signal"
		[ ! -s "$tmp/out" ] || fail "the reader found part of the table:" "$(od -c "$tmp/out")"
	done
}

# peer_gone seqpacket|datagram ERRNO: a Unix-domain socket of that kind,
# whose peer has gone: the write fails with ERRNO, and no signal, even at
# SIGPIPE's default, ends heun.
peer_gone() {
	spawn --out "closed-$1" "$tmp/report" "$heun" 2>"$tmp/err"
	reports_error "$2"
}

# Where there is no SIGPIPE, a pipe whose reader has gone is a write error
# like any other.
reader_gone_is_error() {
	spawn --out closed-pipe "$tmp/report" "$heun" 2>"$tmp/err"
	reports_some_error
}

# A TCP peer on loopback that has only closed the connection takes the
# table into its socket's buffer, and nothing on heun's side can tell; one
# that has reset it makes the write fail.
tcp_peer() {
	given="the TCP peer closed"
	spawn --out closed-tcp "$tmp/report" "$heun" 2>"$tmp/err"
	exited_clean
	given="the TCP peer reset"
	spawn --out reset-tcp "$tmp/report" "$heun" 2>"$tmp/err"
	reports_error ECONNRESET
}

# The terminal hangs up: every write to it fails, whatever call makes it.
# heun's standard error is a file. Unless the table reached the terminal all
# the same, heun must say that it did not.
terminal_hangs_up() {
	plain_table
	on_terminal "$tmp/got" "$tmp/trace" "$tmp/err" -e "trace=$moves" -e "inject=$moves:error=EIO"
	grep -q '(INJECTED)$' "$tmp/trace" ||
		skip "strace failed no write to the terminal; the trace:" "$(contents "$tmp/trace")"
	with_crlf "$tmp/plain" >"$tmp/want"
	if cmp -s "$tmp/want" "$tmp/got"; then
		exited_clean
	else
		reports_error EIO
	fi
}

# Some file systems report a lost write only when the file is closed; heun
# closes standard output, on whichever descriptor, and the last close of
# that file fails. Only calls on the output file are traced and failed
# (-P), whatever ran before heun in the process (an emulator, env).
close_fails() {
	run strace -o "$tmp/trace" -P "$tmp/out" -e trace=close "$heun"
	exited_clean
	closes=$(grep -c '^close(' "$tmp/trace")
	[ "$closes" -gt 0 ] || fail "standard output is never closed, so a failed close goes unseen"
	run strace -o "$tmp/trace" -P "$tmp/out" -e trace=close -e inject=close:error=EIO:when="$closes" "$heun"
	[ "$(grep '^close(' "$tmp/trace" | tail -n 1 | grep -c '(INJECTED)$')" -eq 1 ] ||
		skip "strace did not fail the last close of standard output; the trace:" "$(contents "$tmp/trace")"
	reports_error EIO
}

# The first call that moves bytes of the table to the output file fails,
# with EIO, and a later one would succeed: heun may try again, or fail. A
# run traced alone finds that call, the Nth of its kind (write, writev,
# ...), and the second run fails it and no other, whichever calls heun then
# writes the rest or its message with. Standard output and standard error
# are one file, so the order of what heun wrote shows. Either the run
# succeeded, and the file holds the whole table and nothing else; or it
# failed, and the file holds a start of the table short of the whole, then
# the one-line message, and nothing of the table after it. Status 1 says
# that the table was not written; the one call failed did not run, so the
# whole table in the file could only come of a retry that took it, after
# which nothing failed.
fails_once() {
	plain_table
	# shellcheck disable=SC2094 # -P names the file heun writes, to trace
	in_scratch strace -o "$tmp/trace" -P "$tmp/out" -e "trace=$moves" "$heun" >"$tmp/out" 2>&1
	awk_to "$tmp/first" -v is_move="$is_move" -v moved="$moved" '$0 ~ is_move {
		call = substr($0, 1, index($0, "(") - 1)
		seen[call]++
		if ($0 ~ moved) {
			print call, seen[call]
			exit
		}
	}' "$tmp/trace"
	read -r fo_call fo_when <"$tmp/first" ||
		skip "strace saw no call move bytes to the file; the trace:" "$(contents "$tmp/trace")"
	# shellcheck disable=SC2094 # -P names the file heun writes, to trace
	in_scratch strace -o "$tmp/trace" -P "$tmp/out" -e "trace=$moves" -e "inject=$fo_call:error=EIO:when=$fo_when" \
		"$heun" >"$tmp/out" 2>&1
	status=$?
	grep -q '(INJECTED)$' "$tmp/trace" ||
		skip "strace failed no write to the file; the trace:" "$(contents "$tmp/trace")"
	if [ "$status" = 0 ]; then
		cmp -s "$tmp/plain" "$tmp/out" ||
			fail "status 0, but the file is not the table alone:" "$(od -c "$tmp/out")"
		return
	fi
	fo_words=$(words_for EIO) || exit 1
	printf 'heun: write error: %s\n' "$fo_words" >"$tmp/message"
	fo_total=$(wc -c <"$tmp/out") fo_message=$(wc -c <"$tmp/message")
	[ "$status" = 1 ] && [ "$fo_total" -ge "$fo_message" ] &&
		tail -c "$fo_message" "$tmp/out" | cmp -s "$tmp/message" - ||
		fail "exit status $status, and the file does not end with the message for EIO:" "$(od -c "$tmp/out")"
	head -c "$((fo_total - fo_message))" "$tmp/out" >"$tmp/before"
	head -c "$(wc -c <"$tmp/before")" "$tmp/plain" | cmp -s - "$tmp/before" ||
		fail "before its message, the file holds other than the start of the table:" "$(od -c "$tmp/out")"
	! cmp -s "$tmp/plain" "$tmp/before" ||
		fail "exit status 1 and the message for EIO, but the whole table was written before it"
}

# full_nonblocking untraced|traced: a pipe already full and left
# non-blocking, as a caller may leave it, whose reader reads once heun waits
# or has ended: the write fails at once, heun says so, and the reader finds
# no table, not even after the message. Traced (strace -y names the pipe
# of each descriptor), after the first call that failed to move bytes to
# the pipe with EAGAIN, heun waits for nothing and tries the pipe once more
# at most, through whichever descriptor, as a program may try again a write
# that failed for a reason that may pass, but neither waits for the reader
# nor loops on the write. Traced, it needs heun run as it is: an
# emulator's own threads sleep and wait as they please.
full_nonblocking() {
	fn_how=$1
	set -- "$heun"
	[ "$fn_how" = untraced ] || set -- strace -f -qq -y -e signal=none -o "$tmp/trace" \
		-e "trace=$(optional "$moves,$timed")" "$@"
	spawn --nonblock --out full-pipe "$tmp/report" "$@" >"$tmp/out" 2>"$tmp/err"
	grep -qx 'fill intact' "$tmp/report" || fail "what filled the pipe did not reach the reader intact"
	[ ! -s "$tmp/out" ] || fail "the reader found part of the table after all:" "$(od -c "$tmp/out")"
	reports_error EAGAIN
	[ "$fn_how" = traced ] || return 0
	grep -q '<pipe:[[].* = -1 EAGAIN ' "$tmp/trace" ||
		skip "strace saw no call to the pipe fail with EAGAIN; the trace:" "$(contents "$tmp/trace")"
	timings "$tmp/trace" "$tmp/timings"
	awk_finds "after the write that failed with EAGAIN it went on" -v is_move="$is_move" '
		{
			kind = $1; limit = $2
			line = $0
			sub(/^[^ ]+ [^ ]+ /, "", line)
			sub(/^[0-9]+ +/, "", line)
		}
		pipe == "" {
			if (line ~ is_move && line ~ / = -1 EAGAIN / && (i = index(line, "<pipe:[")) > 0) {
				pipe = substr(line, i)
				pipe = substr(pipe, 1, index(pipe, "]>") + 1)
			}
			next
		}
		line ~ is_move && index(line, pipe) && ++tries > 1 { print "it tried the pipe more than once more: " line; bad = 1; exit }
		(kind == "sleep" || kind == "wait") && limit != "zero" { print "it waited: " line; bad = 1; exit }
		END { exit bad }' "$tmp/timings"
}

# In a locale whose language the C library speaks, with its translations
# installed, heun's message keeps the C locale's words, which the manual
# page gives.
english_words() {
	ew_env=$(comma_env) || fail "no locale with a decimal comma after all: $ew_env"
	given="heun >/dev/full with $ew_env"
	# shellcheck disable=SC2086 # the variables, one a word
	in_scratch env $ew_env "$heun" >/dev/full 2>"$tmp/err"
	status=$?
	reports_error ENOSPC
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
