#!/bin/sh
# Black-box checks of heun, one case per run:
#
#	sh tests/run.sh CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]
#
# The cases are the arms of the case statement at the end; CMake reads their
# names from there and registers each, so a case written here runs. STRERROR
# is tests/strerror.cpp built as heun is: it gives the words of heun's own C
# library for an errno. With an EMULATOR (a cross build's), both programs run
# through it. Exit status 0 passes, 1 fails, 77 skips a case the machine
# cannot run; with HEUN_TESTS_STRICT set to a non-empty value, as CI sets it,
# a case that cannot run fails. HEUN_TEST_SHELL names the shell, with its
# options, that runs this script (sh if unset), for the cases that start a
# shell of their own. expected.txt holds the table heun must print, byte for
# byte; derive.py produced it in exact rational arithmetic, not from heun's
# own output.

if [ $# -lt 3 ]; then
	echo "usage: sh tests/run.sh CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]" >&2
	exit 2
fi
name=$1
heun=$2
strerror=$3
shift 3
case $heun in /*) ;; *) heun=$(pwd)/$heun ;; esac
case $strerror in /*) ;; *) strerror=$(pwd)/$strerror ;; esac
# awk and the rest read and print numbers in the caller's locale; the cases
# compare bytes, so they speak C. invocation.comma_locale gives heun another
# locale, and what the README and heun(1) show runs in the caller's, through
# in_user_locale.
user_lc_all=${LC_ALL-} user_lc_all_set=${LC_ALL+set}
LC_ALL=C
export LC_ALL
# CDPATH would make cd print the directory it found, into $here.
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || exit 1
expected=$here/expected.txt
test_shell=${HEUN_TEST_SHELL:-sh}
tmp=$(mktemp -d) || exit 1
bin=
trap 'rm -rf "$tmp" ${bin:+"$bin"}' EXIT

# quote WORD: WORD quoted for the shell.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# Through an emulator, each program is a script of that name that runs it
# there, so that every case, PATH included, runs it as it runs a native one.
# The scripts are made beside heun, in the build tree: a temporary directory
# may be mounted noexec, as hardened systems mount /tmp.
if [ $# -gt 0 ]; then
	emulator=
	for a; do
		emulator="$emulator $(quote "$a")"
	done
	wrap() {
		printf '#!/bin/sh\nexec%s %s "$@"\n' "$emulator" "$(quote "$2")" >"$bin/$1" &&
			chmod +x "$bin/$1"
	}
	bin=$(mktemp -d "$(dirname -- "$heun")/run.XXXXXX") || exit 1
	wrap heun "$heun" && wrap strerror "$strerror" || exit 1
	heun=$bin/heun strerror=$bin/strerror
fi

# given, when set, says what the case gave heun, for the message of a
# failure.
given=
fail() {
	printf 'FAIL %s: %s%s\n' "$name" "${given:+$given: }" "$*"
	exit 1
}

skip() {
	if [ -n "${HEUN_TESTS_STRICT-}" ]; then
		fail "cannot run here: $*"
	fi
	printf 'SKIP %s: %s\n' "$name" "$*"
	exit 77
}

# in_user_locale CMD...: run CMD in the caller's own locale.
in_user_locale() (
	if [ -n "$user_lc_all_set" ]; then
		LC_ALL=$user_lc_all
	else
		unset LC_ALL
	fi
	"$@"
)

# run CMD...: run with stdout and stderr captured, keeping the exit status.
run() {
	"$@" >"$tmp/out" 2>"$tmp/err"
	status=$?
}

# awk_to FILE ARG...: run awk ARG... into FILE. awk's own failure (a program
# or a file it cannot read) fails the case as awk's, with what awk said, not
# as heun's.
awk_to() {
	into=$1
	shift
	awk "$@" >"$into" 2>"$tmp/awk.err" || fail "awk failed (status $?): $(cat "$tmp/awk.err")"
}

# awk_finds WHAT ARG...: run awk ARG..., a program that prints what it finds
# wrong and exits 1, and fail with WHAT and its findings. What awk itself
# writes to standard error is awk's failure, and is reported as such.
awk_finds() {
	what=$1
	shift
	awk "$@" >"$tmp/found" 2>"$tmp/awk.err"
	awk_status=$?
	[ ! -s "$tmp/awk.err" ] || fail "awk failed (status $awk_status): $(cat "$tmp/awk.err")"
	[ "$awk_status" -eq 0 ] || fail "$what:
$(cat "$tmp/found")"
}

# A C library writes standard output with any of these: glibc with write(2),
# musl with writev(2).
writes=write,writev,pwrite64,pwritev,pwritev2
is_write="^($(printf '%s' "$writes" | tr , '|'))[(]"

# need_strace: skip unless strace can trace and inject faults here.
need_strace() {
	command -v strace >/dev/null 2>&1 || skip "strace not found"
	# The probe writes, so its trace shows whether the fault really was
	# injected, and not only that strace could start.
	strace -o "$tmp/probe" -e trace=$writes -e inject=$writes:error=EIO:when=1 \
		echo probe >/dev/null 2>&1
	grep -q 'INJECTED' "$tmp/probe" 2>/dev/null || skip "strace cannot trace and inject faults here"
	# A sanitized build's leak checker refuses to run under a tracer.
	ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
	export ASAN_OPTIONS
}

# on_terminal CODE: run the shell code CODE with a terminal for its standard
# input, output and error, through script(1). script hands its command to
# $SHELL, whatever shell the caller logs in with, so it is given sh, which
# only starts this suite's own shell on CODE. CODE sees HEUN, T (the scratch
# directory), W (the write calls), and CALL and NTH as the case sets them.
on_terminal() {
	command -v script >/dev/null 2>&1 || skip "script not found"
	sh=$(command -v sh) || skip "sh not found"
	printf '[ -t 1 ] && echo tty >"$T/tty"\n%s\n' "$1" >"$tmp/tty.sh"
	rm -f "$tmp/tty"
	SHELL=$sh HEUN=$heun T=$tmp W=$writes CALL=${call-} NTH=${nth-} \
		script -qec "$test_shell $(quote "$tmp/tty.sh")" /dev/null </dev/null >/dev/null 2>&1
	[ -s "$tmp/tty" ] || skip "script gave no terminal"
}

# exited_clean: the run ended with status 0 and wrote nothing to stderr.
exited_clean() {
	[ "$status" -eq 0 ] || fail "exit status $status, expected 0; stderr: $(cat "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "wrote to stderr: $(cat "$tmp/err")"
}

# The table, and nothing else, exactly as derived.
same_table() {
	exited_clean
	cmp -s "$expected" "$tmp/out" || fail "table differs:
$(diff "$expected" "$tmp/out")"
}

# reports_error ERRNO: the run lost the table and said so in one line, in
# the words heun's C library has for ERRNO.
reports_error() {
	[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
	reason=$("$strerror" "$1") || fail "strerror $1 failed"
	printf 'heun: write error: %s\n' "$reason" >"$tmp/want"
	cmp -s "$tmp/want" "$tmp/err" || fail "stderr was: $(cat "$tmp/err")"
}

# killed_by SIGNAL: the run was ended by SIGNAL (PIPE, XFSZ), silently.
# Shells number a death by signal differently (128 + n, 256 + n), and not
# every kill -l names a status, so the signal's number is taken from the
# status and checked by its name.
killed_by() {
	signal=$((status > 256 ? status - 256 : status - 128))
	[ "$signal" -gt 0 ] && [ "$(kill -l "$signal" 2>/dev/null)" = "$1" ] ||
		fail "exit status $status, expected an end by SIG$1"
	[ ! -s "$tmp/err" ] || fail "wrote to stderr: $(cat "$tmp/err")"
}

# single_write: the trace, taken with -xx, shows one write to stdout, of the
# whole table: its bytes, and all of them written.
single_write() {
	grep -E "${is_write}1, " "$tmp/trace" >"$tmp/writes"
	[ "$(wc -l <"$tmp/writes")" -eq 1 ] || fail "writes to stdout:
$(cat "$tmp/writes")"
	size=$(wc -c <"$expected")
	awk_to "$tmp/got" '{
		for (s = $0; match(s, /"[^"]*"/); s = substr(s, RSTART + RLENGTH))
			out = out substr(s, RSTART + 1, RLENGTH - 2)
		gsub(/\\x/, "", out)
		print out
	}' "$tmp/writes"
	od -An -tx1 -v "$expected" | tr -d ' \n' >"$tmp/want"
	echo >>"$tmp/want"
	cmp -s "$tmp/want" "$tmp/got" || fail "the write to stdout is not the table: $(cat "$tmp/writes")"
	grep -q " = $size\$" "$tmp/writes" || fail "the write to stdout did not take the whole table: $(cat "$tmp/writes")"
}

# shown WHERE FROM: the lines WHERE shows, in want, are those FROM gives now,
# in got.
shown() {
	[ -s "$tmp/want" ] || fail "found nothing to compare in $1"
	cmp -s "$tmp/want" "$tmp/got" || fail "$1 is not what $2 gives now:
$(diff "$tmp/want" "$tmp/got")"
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
	awk_finds layout -v rec="^ y[(][0-9][.]$d6[)] = [0-9][.]$d6\$" '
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
		}' "$tmp/out"
	;;
accuracy)
	run "$heun"
	awk_finds "records stray from the exact solution" -f "$here/accuracy.awk" "$tmp/out"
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
invocation.help | invocation.version | invocation.short_options | invocation.numbers)
	# Each alone, where a program with options would answer it, or one
	# that took a number for its step or its end would print another table.
	case $name in
	*.help) args=--help ;;
	*.version) args=--version ;;
	*.short_options) args='-h -V -v' ;;
	*.numbers) args='0.05 1 -1 1e-3' ;;
	esac
	for a in $args; do
		given="heun $a"
		run "$heun" "$a"
		same_table
	done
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
invocation.stdin_silent)
	# A FIFO held open for writing by this shell, which never writes: a
	# program that read standard input would wait on it until the timeout.
	command -v timeout >/dev/null 2>&1 || skip "timeout not found"
	mkfifo "$tmp/fifo" || fail "mkfifo"
	exec 3<>"$tmp/fifo"
	run timeout 10 "$heun" <&3
	exec 3<&-
	same_table
	;;
invocation.comma_locale)
	# A locale whose decimal separator is a comma must not reach the table:
	# an installed one if there is one, else one built here from the locale
	# sources, which minimal systems leave out.
	command -v locale >/dev/null 2>&1 || skip "locale not found"
	comma() { [ "$(LOCPATH=$1 LC_ALL=$2 locale decimal_point 2>/dev/null)" = , ]; }
	locpath= loc=
	for l in $(locale -a 2>/dev/null); do
		comma "" "$l" && loc=$l && break
	done
	if [ -z "$loc" ] && command -v localedef >/dev/null 2>&1; then
		# localedef may warn and still build, or fail for want of sources;
		# whether the result has a decimal comma is what counts.
		localedef -i de_DE -f UTF-8 "$tmp/de_DE.UTF-8" >"$tmp/localedef.log" 2>&1
		comma "$tmp" de_DE.UTF-8 && locpath=$tmp loc=de_DE.UTF-8
	fi
	[ -n "$loc" ] || skip "no locale with a decimal comma installed or buildable here$(
		[ -s "$tmp/localedef.log" ] && printf ' (localedef: %s)' "$(head -n 1 "$tmp/localedef.log")")"
	run env LOCPATH="$locpath" LANG="$loc" LC_ALL="$loc" "$heun"
	same_table
	;;

# A table that could not be written is a failure, with the system's reason.
write_error.dev_full)
	[ -w /dev/full ] || skip "no /dev/full"
	"$heun" >/dev/full 2>"$tmp/err"
	status=$?
	reports_error ENOSPC
	;;
write_error.closed_stdout)
	"$heun" >&- 2>"$tmp/err"
	status=$?
	reports_error EBADF
	;;
write_error.terminal)
	# The write of the table to a terminal fails. Standard output must be
	# closed before the message, and the message be the last thing heun
	# writes: a stream left open would be flushed by exit, after it. Only
	# that write is failed, whichever call of the family makes it, so that
	# a message sent by another call goes through: a clean run shows which
	# call it is, and how many calls of that kind come before it.
	need_strace
	on_terminal 'strace -o "$T/clean" -e trace="$W" "$HEUN" 2>/dev/null'
	awk_to "$tmp/call" -v w="$is_write" '$0 ~ w {
		call = substr($0, 1, index($0, "(") - 1)
		n[call]++
		if ($0 ~ w "1, ") { print call, n[call]; exit }
	}' "$tmp/clean"
	read -r call nth <"$tmp/call" || fail "a clean run wrote nothing to the terminal:
$(cat "$tmp/clean")"
	on_terminal 'strace -o "$T/trace" -e trace="$W",close -e inject="$CALL":error=EIO:when="$NTH" \
			"$HEUN" 2>"$T/err"
		echo $? >"$T/status"'
	grep -Eq "^$call[(]1, .*[(]INJECTED[)]\$" "$tmp/trace" ||
		skip "strace did not fail the write to the terminal:
$(cat "$tmp/trace")"
	status=$(cat "$tmp/status")
	reports_error EIO
	order=$(grep -E "$is_write|^close[(]1[)]" "$tmp/trace")
	awk_finds "in the order heun wrote and closed: $order" -v w="$is_write" '
		$0 ~ w { last = $0; if ($0 ~ w "2, ") message = NR }
		/^close[(]1[)]/ { closed = NR }
		END {
			if (!message) print "no write of the message to standard error"
			else if (!closed || closed > message) print "standard output not closed before the message"
			else if (last !~ w "2, ") print "written after the message: " last
			else exit 0
			exit 1
		}' "$tmp/trace"
	;;

# A reader that has gone away: the write end of a FIFO whose only reader,
# this shell's own read-write descriptor, is closed before heun starts.
write_error.broken_pipe | write_error.sigpipe)
	mkfifo "$tmp/fifo" || fail "mkfifo"
	exec 3<>"$tmp/fifo" 4>"$tmp/fifo" 3<&-
	if [ "$name" = write_error.broken_pipe ]; then
		# Told to ignore SIGPIPE, heun sees EPIPE and says so.
		(trap '' PIPE && exec "$heun") >&4 2>"$tmp/err"
		status=$?
		exec 4>&-
		reports_error EPIPE
	else
		# At its default, SIGPIPE ends heun silently, as it does a filter.
		env --default-signal=PIPE true 2>/dev/null || skip "env cannot reset SIGPIPE"
		env --default-signal=PIPE "$heun" >&4 2>"$tmp/err"
		status=$?
		exec 4>&-
		killed_by PIPE
	fi
	;;

# A file-size limit (ulimit -f) reached: SIGXFSZ ends heun silently, as it
# ends any program, and with SIGXFSZ ignored the write fails with EFBIG. The
# limit is met at once, or, in the _partial cases, after part of the table
# has gone through: a write that took only part is not a success. The limit
# holds for every file, so heun's standard error is a pipe, on fd 3, given to
# heun alone: a shell may report the signal on its own standard error, here
# /dev/null.
write_error.file_size | write_error.sigxfsz | write_error.file_size_partial | write_error.sigxfsz_partial)
	# Not every shell has ulimit: this suite's own sets the limit, or sh.
	limiter=
	for s in "$test_shell" sh; do
		if $s -c 'ulimit -f 0' >/dev/null 2>&1; then
			limiter=$s
			break
		fi
	done
	[ -n "$limiter" ] || skip "neither $test_shell nor sh has ulimit"
	case $name in
	*file_size*) how="trap '' XFSZ && exec \"\$@\" 2>&3 3>&-" ;;
	*)
		env --default-signal=XFSZ true 2>/dev/null || skip "env cannot reset SIGXFSZ"
		how='exec env --default-signal=XFSZ "$@" 2>&3 3>&-'
		;;
	esac
	: >"$tmp/out"
	blocks=0 unit=0
	case $name in
	*_partial)
		# The limit's unit, 512 or 1024 bytes as the shell counts, is what
		# a file takes under a limit of one. The output file holds all of
		# it but 100 bytes, and heun appends, so 100 bytes of the table get
		# through and the rest meets the limit.
		$limiter -c "ulimit -f 1 && trap '' XFSZ && exec head -c 4096 /dev/zero" \
			>"$tmp/unit" 2>/dev/null
		unit=$(wc -c <"$tmp/unit")
		[ "$unit" -gt 100 ] || fail "a limit of one unit let $unit bytes through"
		head -c "$((unit - 100))" "$tmp/unit" >"$tmp/out"
		blocks=1
		;;
	esac
	{
		$limiter -c "ulimit -f $blocks && $how" sh "$heun" >>"$tmp/out"
		echo $? >"$tmp/status"
	} 3>&1 2>/dev/null | cat >"$tmp/err"
	status=$(cat "$tmp/status")
	size=$(wc -c <"$tmp/out")
	[ "$size" -le "$unit" ] || fail "wrote $((size - unit)) bytes past the limit"
	case $name in
	*file_size*) reports_error EFBIG ;;
	*) killed_by XFSZ ;;
	esac
	;;

# A socket whose peer has gone behaves as a pipe whose reader has: at its
# default SIGPIPE ends heun silently; ignored, heun reports EPIPE.
write_error.socket)
	command -v python3 >/dev/null 2>&1 || skip "python3 not found"
	python3 "$here/closed_socket.py" "$heun" "$tmp" 2>"$tmp/py.err" ||
		fail "python3 could not run heun on a socket: $(cat "$tmp/py.err")"
	status=$(cat "$tmp/status.default")
	[ "$status" = SIGPIPE ] ||
		fail "SIGPIPE at its default: ended by $status, expected an end by SIGPIPE"
	[ ! -s "$tmp/err.default" ] || fail "SIGPIPE at its default: wrote to stderr: $(cat "$tmp/err.default")"
	status=$(cat "$tmp/status.ignored")
	mv "$tmp/err.ignored" "$tmp/err"
	reports_error EPIPE
	;;

# The table leaves in one write, so a reader never sees part of it; on a
# terminal too, where a C library's default buffering writes line by line.
single_write.file | single_write.pipe | single_write.terminal)
	need_strace
	case $name in
	*.file)
		run strace -o "$tmp/trace" -xx -s 65536 -e trace=$writes "$heun"
		single_write
		same_table
		;;
	*.pipe)
		{
			strace -o "$tmp/trace" -xx -s 65536 -e trace=$writes "$heun" 2>"$tmp/err"
			echo $? >"$tmp/status"
		} | cat >"$tmp/out"
		status=$(cat "$tmp/status")
		single_write
		same_table
		;;
	*.terminal)
		on_terminal 'strace -o "$T/trace" -xx -s 65536 -e trace="$W" "$HEUN" 2>"$T/err"
			echo $? >"$T/status"'
		status=$(cat "$tmp/status")
		single_write
		exited_clean
		;;
	esac
	;;
write_error.close)
	# Some file systems report a lost write only when the file is closed.
	# Only calls on the output file are traced and failed (-P), so the
	# first close of it is heun's close of standard output, whatever ran
	# before heun in the process (an emulator, env) and in whatever mode:
	# strace counts calls apart for 32- and 64-bit code.
	need_strace
	strace -o "$tmp/trace" -P "$tmp/out" -e trace=close "$heun" >"$tmp/out" 2>"$tmp/err" ||
		fail "clean run under strace failed: $(cat "$tmp/err")"
	grep -q '^close(1) *= 0$' "$tmp/trace" ||
		fail "standard output is never closed, so a failed close goes unseen"
	strace -o "$tmp/trace" -P "$tmp/out" -e trace=close -e inject=close:error=EIO:when=1 \
		"$heun" >"$tmp/out" 2>"$tmp/err"
	status=$?
	grep -q '^close(1) .*(INJECTED)$' "$tmp/trace" ||
		skip "strace did not fail the close of standard output:
$(cat "$tmp/trace")"
	reports_error EIO
	;;

# What the README and the manual page show is what heun does now.
readme.table)
	# The README's first code block is the output itself.
	run "$heun"
	printf '\n' | cat "$tmp/out" - >"$tmp/got"
	awk_to "$tmp/want" '/^```/ { if (inside) exit; inside = 1; next } inside' "$here/../README.md"
	shown "the README's output" heun
	;;
readme.accuracy)
	# The README's own command, typed in the caller's locale, in a tree
	# where ./build/heun is this heun.
	awk_to "$tmp/cmd" '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on && index($0, "tests/accuracy.awk")' \
		"$here/../README.md"
	cmd=$(cat "$tmp/cmd")
	[ -n "$cmd" ] || fail "the README shows no command that runs tests/accuracy.awk"
	mkdir -p "$tmp/tree/build" && ln -s "$heun" "$tmp/tree/build/heun" &&
		ln -s "$here" "$tmp/tree/tests" || fail "cannot lay out a tree for the command"
	(cd "$tmp/tree" && in_user_locale sh -c "$cmd") >"$tmp/got" 2>"$tmp/err" ||
		fail "the README's command failed: $cmd: $(cat "$tmp/err")"
	awk_to "$tmp/want" '/^[|] x [|]/ { inside = 1 } inside && !/^[|]/ { exit } inside' \
		"$here/../README.md"
	shown "the README's accuracy table" "$cmd"
	;;
manual.examples)
	# Each "$ command" line of EXAMPLES, run with this heun first on PATH,
	# prints the lines that follow it up to the next command or .EE. PATH
	# gets a directory of its own, which holds heun alone: the build
	# directory's name may hold a colon, which PATH cannot.
	awk_to "$tmp/count" -v dir="$tmp" '
		function plain(s) {
			gsub(/\\f[BIRP]/, "", s); gsub(/\\-/, "-", s)
			gsub(/\\[(]aq/, "\047", s); gsub(/\\[(]dq/, "\"", s); gsub(/\\e/, "\\", s)
			return s
		}
		/^[.]SH/ { examples = $2 == "EXAMPLES"; next }
		!examples { next }
		/^[.]EX/ { ex = 1; cur = 0; next }
		/^[.]EE/ { ex = 0; next }
		ex && /^[$] / { cur = ++n; print plain(substr($0, 3)) >(dir "/cmd" n); printf "" >(dir "/want" n); next }
		ex && cur { print plain($0) >(dir "/want" n) }
		END { print n + 0 }' "$here/../heun.1"
	count=$(cat "$tmp/count")
	[ "$count" -gt 0 ] || fail "no examples found in heun.1"
	case $tmp in *:*) skip "the temporary directory $tmp holds a colon, which PATH cannot" ;; esac
	mkdir "$tmp/path" && ln -s "$heun" "$tmp/path/heun" || fail "cannot make a directory for PATH"
	i=1
	while [ "$i" -le "$count" ]; do
		PATH=$tmp/path:$PATH in_user_locale sh -c "$(cat "$tmp/cmd$i")" >"$tmp/got" 2>"$tmp/err" ||
			fail "example failed: $(cat "$tmp/cmd$i"): $(cat "$tmp/err")"
		# The page shows whole lines, so a last line left open is closed.
		[ ! -s "$tmp/got" ] || [ "$(tail -c 1 "$tmp/got" | od -An -tx1)" = " 0a" ] ||
			printf '\n' >>"$tmp/got"
		mv "$tmp/want$i" "$tmp/want"
		shown "what heun(1) shows" "$(cat "$tmp/cmd$i")"
		i=$((i + 1))
	done
	;;
readme.figures)
	# Each figure the README's prose states about the error, in the words
	# around it, is the one accuracy.awk derives from the solution and the
	# method: found there, in a paragraph, and not in a table, a code block
	# or an image's text that repeats it.
	awk_to "$tmp/figures" -v readme=1 -f "$here/accuracy.awk" </dev/null
	[ -s "$tmp/figures" ] || fail "accuracy.awk gave no figures"
	awk_to "$tmp/prose" '/^```/ { code = !code; print ""; next }
		code || /^    / || /^[|]/ || substr($0, 1, 2) == "![" || $0 == "" { print ""; next }
		{ printf "%s ", $0 }' "$here/../README.md"
	while IFS= read -r words; do
		grep -qF -- "$words" "$tmp/prose" || fail "the README's prose does not say: $words"
	done <"$tmp/figures"
	;;
readme.figure)
	# The figure's comment holds what was drawn: the records, their errors,
	# the solution and the band. Under any gnuplot, a figure drawn from
	# another table or another accuracy.awk is stale.
	run "$heun"
	awk_to "$tmp/got" -v plot=1 -f "$here/accuracy.awk" "$tmp/out"
	awk_to "$tmp/want" 'NR == 2 && /^<!-- drawn by .* from$/ { inside = 1; next } /^-->$/ { exit } inside' \
		"$here/../docs/heun.svg"
	shown "what docs/heun.svg was drawn from" "heun | awk -v plot=1 -f tests/accuracy.awk"
	;;
fixture.derived)
	# expected.txt is what the exact derivation gives, not a copy of heun.
	command -v python3 >/dev/null 2>&1 || skip "python3 not found"
	python3 "$here/derive.py" >"$tmp/got" 2>"$tmp/err" || fail "derive.py failed: $(cat "$tmp/err")"
	cp "$expected" "$tmp/want"
	shown tests/expected.txt tests/derive.py
	# The contributor's guide states the margin derive.py finds, in words
	# of its own: the figure is what must be there.
	margin=$(sed -n 's/^every value lies at least \([^ ]*\) from a rounding boundary$/\1/p' "$tmp/err")
	[ -n "$margin" ] || fail "derive.py reported no margin: $(cat "$tmp/err")"
	grep -qwF -- "$margin" "$here/../CONTRIBUTING.md" ||
		fail "CONTRIBUTING.md does not state the margin to a rounding boundary, $margin"
	;;

# The manual page renders without a single warning from the formatter.
manual.render)
	command -v groff >/dev/null 2>&1 || skip "groff not found"
	groff -man -ww -z "$here/../heun.1" >"$tmp/out" 2>"$tmp/err" ||
		fail "groff failed: $(cat "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "groff warns:
$(cat "$tmp/err")"
	;;
*)
	fail "no such case"
	;;
esac
