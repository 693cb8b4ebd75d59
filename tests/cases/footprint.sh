#!/bin/sh
# heun leaves no trace on the system and takes little from it: it opens and
# makes no file but what its dynamic loader opens for it, the environment
# changes nothing it prints, and it runs within the memory heun(1) states,
# in one process of one thread, which starts no other and arms nothing that
# could end it while it waits. Each holds when a write fails as well as
# when all succeed, and wherever standard output goes, since a program may
# take more only on its way to the error message, or only for some output:
# so each case runs heun with its standard output of the kinds its row
# names (run_on): a file; /dev/full, where the write fails; a full pipe, or
# socket, which keeps it waiting; a terminal. python3 puts heun on a pipe
# or a terminal, so where a case of a file and /dev/full needs nothing
# that a fresh system lacks, its pipe and terminal are a case of its own,
# NAME_pipe_tty, and it still runs there.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                                 needs                                                                         body
footprint.files                        tracing,native,unsanitized,strace,dev_full,terminal,python3                   opens_what_loader_opens file full pipe terminal
footprint.environment                  dev_full                                                                      crowded_env file full
footprint.environment_pipe_tty         terminal,python3                                                              crowded_env pipe terminal
footprint.environment_asked            dynamic,native,unsanitized,getenv_log,dev_full                                asks_for_nothing file full
footprint.environment_asked_pipe_tty   dynamic,native,unsanitized,getenv_log,terminal,python3                        asks_for_nothing pipe terminal
footprint.address_space                native,unsanitized,prlimit,dev_full                                           within_limit v as "of address space" file full
footprint.address_space_pipe_tty       native,unsanitized,prlimit,terminal,python3                                   within_limit v as "of address space" pipe terminal
footprint.stack                        native,prlimit,dev_full                                                       within_limit s stack "of stack" file full
footprint.stack_pipe_tty               native,prlimit,terminal,python3                                               within_limit s stack "of stack" pipe terminal
footprint.processes                    native,unsanitized,process_limit,dev_full                                     one_process file full
footprint.processes_pipe_tty           native,unsanitized,process_limit,terminal,python3                             one_process pipe terminal
footprint.tasks                        tracing,native,unsanitized,strace,timeout,dev_full,sockets,terminal,python3   starts_no_task file full pipe socket terminal
footprint.timers                       tracing,native,strace,timeout,dev_full,sockets,terminal,python3               arms_no_timer file full pipe socket terminal
'

# The calls of strace's %file class that open, make, change or remove what
# a path names, or run it; the others only look at it.
touches='open|openat|openat2|creat|execve|execveat|uselib|open_tree|acct|swapon|mount|umount2|mkdir|mkdirat|mknod|mknodat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|rmdir|truncate|chmod|fchmodat|fchmodat2|chown|lchown|fchownat|utime|utimes|utimensat|futimesat|setxattr|lsetxattr|removexattr|lremovexattr'

# opens_what_loader_opens file|full|pipe|socket|terminal...: every path
# heun opens, makes, changes or removes, with its standard output of each
# kind given (run_on), followed into whatever it starts, is one its dynamic loader opens for it: no configuration, no
# locale, no lock and no temporary file, in /tmp as anywhere else, whatever
# TMPDIR says (a listing of /tmp, which other programs share meanwhile,
# would tell less). What the loader opens, it shows when told only to list
# heun's libraries, as ldd tells it (LD_TRACE_LOADED_OBJECTS): the cache,
# the preload list, each library and the places it looks for one, on any
# release. A static heun has no loader and runs on through that; where it
# prints other than a list of libraries, nothing is the loader's. The run
# names a locale, so that a program that took its locale from the
# environment would open its files.
opens_what_loader_opens() {
	plain_table
	in_scratch strace -f -qq -e signal=none -e trace=%file -o "$tmp/loader" \
		-E LD_TRACE_LOADED_OBJECTS=1 "$heun" >"$tmp/list" 2>"$tmp/list.err" ||
		fail "heun failed when its loader was told to list its libraries; standard error:" "$(contents "$tmp/list.err")"
	if awk 'substr($0, 1, 1) != "\t" { exit 1 }' "$tmp/list" && [ -s "$tmp/list" ]; then
		cp "$tmp/loader" "$tmp/loaders"
	else
		: >"$tmp/loaders"
	fi
	for kind; do
		given="heun >$kind"
		rm -f "$tmp/trace"
		run_on "$kind" env -u LC_ALL LANG=C.UTF-8 strace -f -qq -e signal=none -e trace=%file -o "$tmp/trace" "$heun"
		as_plain_on "$kind"
		# Each trace begins with the start of heun itself.
		awk_finds "it opened or made what its loader does not open for it" -v touches="^($touches)[(]" \
			-v loaders="$tmp/loaders" '
			{
				call = $0
				sub(/^[0-9]+ +/, "", call)
				sub(/ +(= |<unfinished).*$/, "", call)
			}
			FNR == 1 && call ~ /^execve[(]/ || call !~ touches { next }
			FILENAME == loaders { theirs[call] = 1; next }
			!(call in theirs) { print call; bad = 1 }
			END { exit bad }' "$tmp/loaders" "$tmp/trace"
	done
}

# crowded_env file|full|pipe|socket|terminal...: with heun's standard
# output of each kind given (run_on), variables that programs commonly
# honour, each set to an odd value: for
# POSIX conformance, time, the screen, colour, language and numbers, the C
# library's allocator, other tools' options, and heun's own name. None
# changes what heun prints, the table or the error message. Nor does any other name heun could look up,
# which its executable would spell: each word of the executable that could
# name a variable (from its strings, narrow or wide, its symbols and
# whatever its C library brought in), set to one odd value after another,
# a flag's, an empty one and one a careless program would misuse, changes
# neither its output nor its standard error. Left out are the dynamic loader's names (LD_...),
# which the loader, or a static executable's start-up, honours for any
# program before its main (LD_DEBUG=1 has it warn on standard error); and,
# where heun runs through an emulator, the emulator's (QEMU_..., WINE...)
# and each name the case's own environment sets, which the emulator may
# need to start (Wine's prefix, server and runtime directory, PATH, HOME).
# Natively, invocation.empty_env runs heun with no variable at all.
crowded_env() {
	plain_table
	for kind; do
		given="heun >$kind"
		run_on "$kind" env POSIXLY_CORRECT=1 POSIX_ME_HARDER=1 TZ=XXX-13:45 COLUMNS=7 LINES=2 TERM=dumb \
			NO_COLOR=1 CLICOLOR=1 CLICOLOR_FORCE=1 FORCE_COLOR=3 LANGUAGE=de:fr LC_NUMERIC=de_DE.UTF-8 \
			LC_MESSAGES=fr_FR.UTF-8 MALLOC_PERTURB_=165 MALLOC_CHECK_=3 MALLOC_ARENA_MAX=1 \
			GLIBC_TUNABLES=glibc.malloc.perturb=90:glibc.malloc.check=3 MUSL_LOCPATH=/nonexistent \
			GREP_OPTIONS=--count GREP_COLORS=mt=01 BLOCK_SIZE=1 BLOCKSIZE=1 QUOTING_STYLE=c \
			TIME_STYLE=+%s PAGER=false MANPAGER=false PRECISION=2 DIGITS=3 SCALE=20 \
			OMP_NUM_THREADS=64 HEUN=--help HEUN_OPTIONS="-n 5 --step=0.05 -o FILE" HEUN_STEPS=2 \
			HEUN_FORMAT=%e OUTPUT=FILE "$heun"
		as_plain_on "$kind"
		[ ! -e "$tmp/cwd/FILE" ] || fail "made FILE"
	done
	# The words of the executable that could name a variable, one a line,
	# spelt in bytes, or in wide characters, as Windows' _wgetenv(L"NAME")
	# takes them: UTF-16, a NUL after each letter, or UTF-32, as a wide
	# string is on Linux, three NULs after each, which awk is given as
	# \001. A narrow string's NUL may lend a wide one the letter before
	# it, so each is also read without its first letter.
	tr -cs 'A-Za-z0-9_' '[\n*]' <"$heun_file" >"$tmp/narrow"
	tr '\000' '\001' <"$heun_file" >"$tmp/bytes"
	awk_to "$tmp/wide" 'BEGIN { wide[1] = "([A-Za-z0-9_]\001\001\001)+"; wide[2] = "([A-Za-z0-9_]\001)+" }
		{
			for (k = 1; k <= 2; k++) {
				s = $0
				while (match(s, wide[k])) {
					w = substr(s, RSTART, RLENGTH)
					s = substr(s, RSTART + RLENGTH)
					gsub(/\001/, "", w)
					print w
					print substr(w, 2)
				}
			}
		}' "$tmp/bytes"
	cat "$tmp/narrow" "$tmp/wide" | grep -E '^[A-Za-z_][A-Za-z0-9_]*$' | sort -u >"$tmp/words"
	[ -s "$tmp/words" ] || fail "found no word in the executable $heun_file"
	emulated=
	: >"$tmp/needed"
	if built emulated; then
		emulated=1
		env | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)=.*/\1/p' >"$tmp/needed"
	fi
	awk_to "$tmp/names" -v emulated="$emulated" '
		FILENAME == ARGV[1] { needed[$0] = 1; next }
		/^LD_/ || emulated != "" && (/^(QEMU_|WINE)/ || $0 in needed) { next }
		{ print }' "$tmp/needed" "$tmp/words"
	# Each name a word NAME="$value" of a command line, which eval reads
	# once: a shell's loop that adds one argument at a time takes time in
	# the square of their number, and a Windows executable spells
	# thousands.
	names=$(($(wc -l <"$tmp/names")))
	awk_to "$tmp/assignments" '{ printf "%s=\"$value\" ", $0 }' "$tmp/names"
	assignments=$(cat "$tmp/assignments")
	for value in 1 "" "%s%n -1 ../FILE"; do
		for kind; do
			given="heun >$kind, each of the $names names its executable spells set to \"$value\""
			eval "run_on \"\$kind\" env $assignments \"\$heun\""
			as_plain_on "$kind"
			[ ! -e "$tmp/cwd/FILE" ] && [ ! -e "$tmp/FILE" ] || fail "made FILE"
		done
	done
}

# asks_for_nothing file|full|pipe|socket|terminal...: nor does heun's own
# code ask the environment for any name, with its standard output of any
# kind given (run_on), however it spells it, in its strings, in wide characters or built in a buffer as it
# runs: the library of tests/getenv_log.cpp, which the loader puts before
# the C library, writes down each name the executable itself asks getenv
# or secure_getenv for, and none is written. The C library and other
# libraries ask for their own, which are theirs. The library and the log
# are named relative to the directory heun runs in, since LD_PRELOAD is a
# list split at spaces and colons, which the build tree's path may hold.
asks_for_nothing() {
	plain_table
	ln -s "$HEUN_TEST_GETENV_LOG" "$tmp/cwd/getenv_log.so" || fail "cannot put the library beside heun"
	for kind; do
		given="heun >$kind"
		rm -f "$tmp/asked"
		run_on "$kind" env LD_PRELOAD=./getenv_log.so HEUN_GETENV_LOG=../asked "$heun"
		as_plain_on "$kind"
		[ "$(head -n 1 "$tmp/asked" 2>/dev/null)" = loaded ] ||
			fail "the library of tests/getenv_log.cpp was not put before heun's C library: its log holds" "$(contents "$tmp/asked")"
		sed 1d "$tmp/asked" >"$tmp/names"
		[ ! -s "$tmp/names" ] || fail "it asked the environment for these names:" "$(cat "$tmp/names")"
	done
}

# within_limit v|s as|stack WHAT file|full|pipe|socket|terminal...: under
# the limit of WHAT that heun(1) states (a figure in MiB or KiB, and the
# same as "ulimit -v KiB" or "ulimit -s KiB"), set for heun alone through
# prlimit's --as or --stack, heun does as a plain run does, with its
# standard output of each kind given (run_on): it prints the table, or on
# /dev/full says why it could not.
within_limit() {
	awk_to "$tmp/figures" -v opt="$1" -v what="$3" '
		{ text = text " " $0 }
		END {
			gsub(/\\-/, "-", text); gsub(/[ \t]+/, " ", text)
			if (match(text, "[0-9]+ (MiB|KiB) " what)) {
				split(substr(text, RSTART, RLENGTH), f, " ")
				stated = f[1] * (f[2] == "MiB" ? 1024 : 1)
			}
			if (match(text, "ulimit -" opt " [0-9]+")) {
				split(substr(text, RSTART, RLENGTH), f, " ")
				ulimit = f[3]
			}
			print stated + 0, ulimit + 0
		}' "$here/../heun.1"
	read -r stated ulimit <"$tmp/figures"
	[ "$stated" -gt 0 ] && [ "$ulimit" -gt 0 ] ||
		fail "heun(1) states no limit \"N MiB $3\" and \"ulimit -$1 N\""
	[ "$stated" = "$ulimit" ] ||
		fail "heun(1) states $stated KiB $3, but ulimit -$1 $ulimit"
	plain_table
	wl_opt=$2 wl_what=$3
	shift 3
	for kind; do
		given="heun >$kind within $ulimit KiB $wl_what"
		run_on "$kind" prlimit --"$wl_opt"="$((ulimit * 1024))" "$heun"
		as_plain_on "$kind"
	done
}

# one_process file|full|pipe|socket|terminal...: heun starts no other
# process or thread: under a process limit of one, which heun's own
# process takes, it does as a plain run does, with its standard output of
# each kind given (run_on). Root is bound by no such limit, so there heun
# runs as a user of its own (need_process_limit), started through a
# descriptor open on it, which that user can run whatever directories lie
# above it; the shell that runs the cases opens it, since a spawned heun
# gets no descriptor but its standard ones.
one_process() {
	plain_table
	op_user=$(own_user)
	for kind; do
		given="heun >$kind"
		if [ -n "$op_user" ]; then
			# shellcheck disable=SC2016,SC2086 # for that shell to expand; the shell and its options
			run_on "$kind" $test_shell -c 'op_heun=$1 && shift && exec "$@" 3<"$op_heun"' sh "$heun" \
				prlimit --nproc=1 setpriv --reuid="$op_user" --regid="$op_user" --clear-groups /proc/self/fd/3
		else
			run_on "$kind" prlimit --nproc=1 "$heun"
		fi
		as_plain_on "$kind"
	done
}

# starts_no_task file|full|pipe|socket|terminal...: heun starts no task,
# process or thread, not even one that fails to start or that would
# outlive it: traced with whatever it starts followed,
# every call of strace's process class is its own, and none is one that
# starts a task, as clone, clone3, fork and vfork do, and io_uring_setup,
# whose rings the kernel serves with threads of heun's own. A plain run
# shows neither a child that a failed fork never started nor one that
# outlives heun without a word (footprint.processes runs heun where none
# can start). It is traced with its standard output of each kind given
# (traced_on), since a program may start one only for some: to ask a
# terminal of its size, say, to write to a pipe, or to report an error.
starts_no_task() {
	plain_table
	for kind; do
		given="heun >$kind"
		traced_on "$kind" "$tmp/trace" -e 'trace=%process,?io_uring_setup'
		awk_finds "it started a process or thread, or tried to" '
			NR == 1 { heun = $1 }
			{
				call = $2
				if (call == "<...") call = $3
				sub(/[(].*/, "", call)
			}
			$1 != heun { print "a task it started ran: " $0; bad = 1; next }
			call ~ /^(clone|clone2|clone3|fork|vfork|io_uring_setup)$/ { print; bad = 1 }
			END { exit bad }' "$tmp/trace"
		as_plain_on "$kind"
	done
}

# arms_no_timer file|full|pipe|socket|terminal...: heun arms nothing that
# could end it while it waits, however long its reader takes: no timer, no sleep, no wait with a time limit, whose end a
# watchdog would take as its cue, and no time limit on the writes to a
# socket (SO_SNDTIMEO) or its reads; a limit of 0 only asks whether a call
# would wait. It is traced with its standard output of each kind given
# (traced_on), since a program may arm one only for some, or only on its
# way to the error message: on a full pipe or socket its first write
# waits until heun waits, as short a wait as can be but as real as a slow
# reader's, and whatever heun arms for it shows, whether it was to fire in
# two seconds or in two hours. A call that this processor lacks is left
# out (strace's ?).
arms_no_timer() {
	plain_table
	for kind; do
		given="heun >$kind"
		traced_on "$kind" "$tmp/trace" -e "trace=$(optional "$moves,$timed,setsockopt")"
		as_plain_on "$kind"
		timings "$tmp/trace" "$tmp/timings"
		awk_finds "it armed a timer, slept, waited with a time limit or set one on its socket, which could end it while a slow reader keeps it waiting" '
			$1 == "timer" || $1 == "sleep" || $1 == "wait" && $2 == "some" || / setsockopt[(].*SO_(SND|RCV)TIMEO/ {
				sub(/^[^ ]+ [^ ]+ /, ""); print; bad = 1
			}
			END { exit bad }' "$tmp/timings"
	done
}

# run_on file|full|pipe|socket|terminal CMD...: CMD..., which runs heun (a
# prefix such as strace, prlimit or env, then heun), in the scratch
# directories, with heun's standard output of that kind: a file; /dev/full,
# where every write fails with ENOSPC; a pipe or a Unix-domain socket
# already full, whose reader reads once heun waits, or has ended (spawn's
# full-pipe and full-socket), so that heun's first write waits as a slow
# reader makes it wait; or a terminal of its own (spawn's pty), which is its
# standard input and error too. A shell, the one that runs the cases, takes
# a spawned CMD to the scratch directories. What heun wrote is left in
# $tmp/out (nothing, for /dev/full; a terminal's CRs taken out, and on a
# terminal its standard error too), its standard error in $tmp/err and how
# it ended in $status, for as_plain_on to judge. A case that calls it needs
# dev_full for full, python3 for a pipe, python3 and sockets for a
# socket, and terminal and python3 for a terminal.
run_on() {
	ro_kind=$1
	shift
	case $ro_kind in
	file) run "$@" ;;
	full)
		in_scratch "$@" >/dev/full 2>"$tmp/err"
		status=$?
		: >"$tmp/out"
		;;
	pipe | socket | terminal)
		ro_out=pty
		[ "$ro_kind" = terminal ] || ro_out=full-$ro_kind
		# shellcheck disable=SC2016,SC2086 # for that shell to expand; the shell and its options
		spawn --out "$ro_out" "$tmp/report" $test_shell -c \
			'cd "$1" && HOME=$2 TMPDIR=$3 && export HOME TMPDIR && shift 3 && exec "$@"' \
			sh "$tmp/cwd" "$tmp/home" "$tmp/tmpdir" "$@" >"$tmp/shown" 2>"$tmp/err"
		if [ "$ro_kind" = terminal ]; then
			tr -d '\r' <"$tmp/shown" >"$tmp/out"
		else
			grep -qx 'fill intact' "$tmp/report" || fail "what filled the $ro_kind did not reach the reader intact"
			mv "$tmp/shown" "$tmp/out"
		fi
		;;
	*) fail "run_on: no kind of output $ro_kind" ;;
	esac
}

# as_plain_on file|full|pipe|socket|terminal: the verdict on a run of
# run_on of that kind: on /dev/full the one line for ENOSPC, with status 1
# (reports_error), as a plain run gives there; elsewhere a clean run that
# printed what a plain run prints (same_as_plain).
as_plain_on() {
	case $1 in
	full) reports_error ENOSPC ;;
	*) same_as_plain ;;
	esac
}

# traced_on file|full|pipe|socket|terminal TRACE STRACE-ARG...: run_on of
# that kind, heun under strace -f, which writes the calls STRACE-ARG...
# select to TRACE. strace waits for every task it follows, so a task left
# running is ended, with strace, after 8 seconds. A case that calls it
# needs what run_on needs for the kind, and tracing, strace and timeout.
traced_on() {
	to_kind=$1 to_trace=$2
	shift 2
	rm -f "$to_trace"
	run_on "$to_kind" timeout 8 strace -f -qq -e signal=none -o "$to_trace" "$@" "$heun"
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
