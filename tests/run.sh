#!/bin/sh
# Black-box checks of heun, one case per run:
#
#	sh tests/run.sh CASE PATH-TO-HEUN PATH-TO-STRERROR [EMULATOR [ARG...]]
#
# STRERROR is tests/strerror.cpp built as heun is: it gives the words of
# heun's own C library for an errno. With an EMULATOR (a cross build's), both
# programs run through it. Exit status 0 passes, 1 fails, 77 skips a case the
# machine cannot run; with HEUN_TESTS_STRICT set to a non-empty value, as CI
# sets it, a case that cannot run fails. expected.txt holds the table heun
# must print, byte for byte; derive.py produced it in exact rational
# arithmetic, not from heun's own output.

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
# locale, and what the README and heun(1) show runs in the caller's, as_user.
user_lc_all=${LC_ALL-} user_lc_all_set=${LC_ALL+set}
LC_ALL=C
export LC_ALL
# CDPATH would make cd print the directory it found, into $here.
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || exit 1
expected=$here/expected.txt
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# Through an emulator, each program is a script of that name that runs it
# there, so that every case, PATH included, runs it as it runs a native one.
if [ $# -gt 0 ]; then
	quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
	emulator=
	for a; do
		emulator="$emulator $(quote "$a")"
	done
	wrap() {
		printf '#!/bin/sh\nexec%s %s "$@"\n' "$emulator" "$(quote "$2")" >"$tmp/bin/$1" &&
			chmod +x "$tmp/bin/$1"
	}
	mkdir "$tmp/bin" && wrap heun "$heun" && wrap strerror "$strerror" || exit 1
	heun=$tmp/bin/heun strerror=$tmp/bin/strerror
fi

fail() {
	printf 'FAIL %s: %s\n' "$name" "$*"
	exit 1
}

skip() {
	if [ -n "${HEUN_TESTS_STRICT-}" ]; then
		fail "cannot run here: $*"
	fi
	printf 'SKIP %s: %s\n' "$name" "$*"
	exit 77
}

# as_user CMD...: run CMD in the caller's own locale.
as_user() (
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

# The table, and nothing else, exactly as derived.
same_table() {
	[ "$status" -eq 0 ] || fail "exit status $status, expected 0; stderr: $(cat "$tmp/err")"
	[ ! -s "$tmp/err" ] || fail "wrote to stderr: $(cat "$tmp/err")"
	cmp -s "$expected" "$tmp/out" || fail "table differs:
$(diff "$expected" "$tmp/out")"
}

# write_error ERRNO: the run lost the table and said so in one line, in the
# words heun's C library has for ERRNO.
write_error() {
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

# single_write: the trace shows one write to stdout, of the whole table.
single_write() {
	grep -E "${is_write}1, " "$tmp/trace" >"$tmp/writes"
	[ "$(wc -l <"$tmp/writes")" -eq 1 ] || fail "writes to stdout:
$(cat "$tmp/writes")"
	same_table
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
invocation.help | invocation.version)
	# Alone, where a program with options would answer them.
	run "$heun" "--${name#invocation.}"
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
	write_error ENOSPC
	;;
write_error.closed_stdout)
	"$heun" >&- 2>"$tmp/err"
	status=$?
	write_error EBADF
	;;
write_error.terminal)
	# A terminal's first write fails. Standard output must be closed before
	# the message, and the message be the last thing heun writes: a stream
	# left open would be flushed by exit, after it.
	command -v script >/dev/null 2>&1 || skip "script not found"
	need_strace
	HEUN=$heun T=$tmp W=$writes script -qec '[ -t 1 ] && echo tty >"$T/tty"
		strace -o "$T/trace" -e trace="$W",close -e inject="$W":error=EIO:when=1 \
			"$HEUN" 2>"$T/err"
		echo $? >"$T/status"' /dev/null </dev/null >/dev/null 2>&1
	[ -s "$tmp/tty" ] || skip "script gave no terminal"
	status=$(cat "$tmp/status")
	write_error EIO
	awk -v w="$is_write" '
		$0 ~ w { last = $0; if ($0 ~ w "2, ") message = NR }
		/^close[(]1[)]/ { closed = NR }
		END {
			if (!message) print "no write of the message to standard error"
			else if (!closed || closed > message) print "standard output not closed before the message"
			else if (last !~ w "2, ") print "written after the message: " last
			else exit 0
			exit 1
		}' "$tmp/trace" >"$tmp/order" || fail "$(cat "$tmp/order")
$(grep -E "$is_write|^close[(]1[)]" "$tmp/trace")"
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
		write_error EPIPE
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
# limit holds for every file, so heun's standard error is a pipe, on fd 3,
# given to heun alone: a shell may report the signal on its own standard
# error, here /dev/null. sh sets the limit, since not every shell has ulimit.
write_error.file_size | write_error.sigxfsz)
	if [ "$name" = write_error.file_size ]; then
		how="trap '' XFSZ && exec \"\$@\" 2>&3 3>&-"
	else
		env --default-signal=XFSZ true 2>/dev/null || skip "env cannot reset SIGXFSZ"
		how='exec env --default-signal=XFSZ "$@" 2>&3 3>&-'
	fi
	{
		sh -c "ulimit -f 0 && $how" sh "$heun" >"$tmp/out"
		echo $? >"$tmp/status"
	} 3>&1 2>/dev/null | cat >"$tmp/err"
	status=$(cat "$tmp/status")
	[ ! -s "$tmp/out" ] || fail "wrote $(wc -c <"$tmp/out") bytes past the limit"
	if [ "$name" = write_error.file_size ]; then
		write_error EFBIG
	else
		killed_by XFSZ
	fi
	;;

# A socket whose peer has gone behaves as a pipe whose reader has: at its
# default SIGPIPE ends heun silently; ignored, heun reports EPIPE.
write_error.socket)
	command -v python3 >/dev/null 2>&1 || skip "python3 not found"
	python3 - "$heun" "$tmp" <<'PY' || fail "python3 could not run heun on a socket"
import signal, socket, subprocess, sys
heun, tmp = sys.argv[1], sys.argv[2]
ours, theirs = socket.socketpair()
theirs.close()
# Python ignores SIGPIPE for itself; restore_signals gives heun the default.
runs = {"default": [heun], "ignored": ["sh", "-c", "trap '' PIPE && exec \"$0\"", heun]}
for what, cmd in runs.items():
    with open(f"{tmp}/err.{what}", "wb") as err:
        status = subprocess.run(cmd, stdout=ours, stderr=err, restore_signals=True).returncode
    with open(f"{tmp}/status.{what}", "w") as f:
        print(signal.Signals(-status).name if status < 0 else status, file=f)
PY
	status=$(cat "$tmp/status.default")
	[ "$status" = SIGPIPE ] ||
		fail "SIGPIPE at its default: ended by $status, expected an end by SIGPIPE"
	[ ! -s "$tmp/err.default" ] || fail "SIGPIPE at its default: wrote to stderr: $(cat "$tmp/err.default")"
	status=$(cat "$tmp/status.ignored")
	mv "$tmp/err.ignored" "$tmp/err"
	write_error EPIPE
	;;

# The table leaves in one write, so a reader never sees part of it.
single_write.file | single_write.pipe)
	need_strace
	if [ "$name" = single_write.file ]; then
		run strace -o "$tmp/trace" -e trace=$writes "$heun"
	else
		{
			strace -o "$tmp/trace" -e trace=$writes "$heun" 2>"$tmp/err"
			echo $? >"$tmp/status"
		} | cat >"$tmp/out"
		status=$(cat "$tmp/status")
	fi
	single_write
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
	write_error EIO
	;;

# What the README and the manual page show is what heun does now.
readme.table)
	# The README's first code block is the output itself.
	run "$heun"
	printf '\n' | cat "$tmp/out" - >"$tmp/got"
	awk '/^```/ { if (inside) exit; inside = 1; next } inside' "$here/../README.md" >"$tmp/want"
	shown "the README's output" heun
	;;
readme.accuracy)
	# The README's own command, typed in the caller's locale, in a tree
	# where ./build/heun is this heun.
	cmd=$(awk '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on && /tests[/]accuracy[.]awk/' \
		"$here/../README.md")
	[ -n "$cmd" ] || fail "the README shows no command that runs tests/accuracy.awk"
	mkdir -p "$tmp/tree/build" && ln -s "$heun" "$tmp/tree/build/heun" &&
		ln -s "$here" "$tmp/tree/tests" || fail "cannot lay out a tree for the command"
	(cd "$tmp/tree" && as_user sh -c "$cmd") >"$tmp/got" 2>"$tmp/err" ||
		fail "the README's command failed: $cmd: $(cat "$tmp/err")"
	awk '/^[|] x [|]/ { inside = 1 } inside && !/^[|]/ { exit } inside' \
		"$here/../README.md" >"$tmp/want"
	shown "the README's accuracy table" "$cmd"
	;;
manual.examples)
	# Each "$ command" line of EXAMPLES, run with this heun first on PATH,
	# prints the lines that follow it up to the next command or .EE.
	awk -v dir="$tmp" '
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
		END { print n + 0 }' "$here/../heun.1" >"$tmp/count"
	count=$(cat "$tmp/count")
	[ "$count" -gt 0 ] || fail "no examples found in heun.1"
	bin=$(dirname -- "$heun")
	i=1
	while [ "$i" -le "$count" ]; do
		PATH=$bin:$PATH as_user sh -c "$(cat "$tmp/cmd$i")" >"$tmp/got" 2>"$tmp/err" ||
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
	# Each figure the README states about the error, wherever its sentence
	# puts it, is the one accuracy.awk derives from the solution and the
	# method.
	awk -v figures=1 -f "$here/accuracy.awk" </dev/null >"$tmp/figures" || fail "accuracy.awk failed"
	[ -s "$tmp/figures" ] || fail "accuracy.awk gave no figures"
	while read -r value what; do
		grep -qwF -- "$value" "$here/../README.md" ||
			fail "the README does not state $what, $value"
	done <"$tmp/figures"
	;;
readme.figure)
	# The figure's comment holds what was drawn: the records, their errors,
	# the solution and the band. Under any gnuplot, a figure drawn from
	# another table or another accuracy.awk is stale.
	run "$heun"
	awk -v figure=1 -f "$here/accuracy.awk" "$tmp/out" >"$tmp/got" || fail "accuracy.awk failed"
	awk 'NR == 2 && /^<!-- drawn by .* from$/ { inside = 1; next } /^-->$/ { exit } inside' \
		"$here/../docs/heun.svg" >"$tmp/want"
	shown "what docs/heun.svg was drawn from" "heun | awk -v figure=1 -f tests/accuracy.awk"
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
