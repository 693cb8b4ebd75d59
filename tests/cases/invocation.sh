#!/bin/sh
# Nothing the program is given, and nothing around it, changes what it
# prints, and it leaves no file behind.
# shellcheck disable=SC2034 # read by tests/tables.awk, from this file
cases='
# name                        needs         body
invocation.args               -             same_with_args one two three
invocation.odd_args           -             odd_args
invocation.help               -             each_alone --help
invocation.version            -             each_alone --version
invocation.short_options      -             each_alone -h -V -v
invocation.numbers            -             each_alone 0.05 1 -1 1e-3
invocation.dashes             -             each_alone - --
invocation.output_options     -             each_alone "-o FILE" --output=FILE "-n 5"
invocation.slash_help         -             each_alone /? -? /h /help
invocation.file_named         -             file_named
invocation.no_files           own_env       leaves_no_files
invocation.empty_env          own_env       empty_env
invocation.stderr_closed      -             stderr_lost closed
invocation.stderr_full        dev_full      stderr_lost full
invocation.stdin_empty        -             stdin_given empty
invocation.stdin_random       -             stdin_given random
invocation.stdin_closed       -             stdin_given closed
invocation.stdin_silent       timeout       stdin_silent
invocation.stdin_kept         -             stdin_kept
invocation.comma_locale       comma_locale  in_comma_locale
invocation.missing_locale     -             missing_locale LANG=en_GB.UTF-8 LC_ALL=en_GB.UTF-8 LC_CTYPE=UTF-8
invocation.tmp_full           mount_ns,own_env  tmp_unusable full
invocation.tmp_read_only      mount_ns,own_env  tmp_unusable read-only
'

# same_with_args ARG...: heun given ARG... prints what a plain run prints.
same_with_args() {
	plain_table
	run "$heun" "$@"
	same_as_plain
}

# Arguments a program might choke on: an empty one, a long one (within what
# Windows takes on a command line, 32767), and options among them.
odd_args() {
	long=100000
	[ -z "$windows" ] || long=30000
	same_with_args "" "$(head -c "$long" /dev/zero | tr '\0' x)" --help -v -- -
}

# each_alone WORDS...: one run for each WORDS, split at its spaces, as a
# user types them: where a program with options would answer, take a number
# for its step or its end, or write to a file; on Windows, ask for help. None
# changes the output, and none makes a FILE. The words are not patterns: /?
# and -? name no file.
each_alone() {
	plain_table
	set -f
	for words; do
		given="heun $words"
		# shellcheck disable=SC2086 # one run's words, split at spaces
		run "$heun" $words
		same_as_plain
		[ ! -e "$tmp/cwd/FILE" ] || fail "made FILE"
	done
	set +f
}

# An argument that names a file there is, by a relative path and by an
# absolute one, and after -o: heun neither reads it nor writes it, so the
# file is as it was, the table goes to standard output, and the working
# directory holds that file alone.
file_named() {
	plain_table
	printf 'kept as it was\n' >"$tmp/kept"
	for fn_how in relative absolute after-o; do
		case $fn_how in
		relative) set -- given ;;
		absolute) set -- "$tmp/cwd/given" ;;
		after-o) set -- -o given ;;
		esac
		cp "$tmp/kept" "$tmp/cwd/given"
		given="heun $*, where given is a file"
		run "$heun" "$@"
		same_as_plain
		cmp -s "$tmp/kept" "$tmp/cwd/given" || fail "the file named is changed:" "$(od -c "$tmp/cwd/given")"
		[ "$(ls -A "$tmp/cwd")" = given ] || fail "the working directory holds other files too:" "$(ls -A "$tmp/cwd")"
	done
}

# A file left behind fails this case alone, not every case that runs heun.
leaves_no_files() {
	run "$heun"
	for d in cwd home tmpdir; do
		[ -z "$(ls -A "$tmp/$d")" ] || fail "left files behind in the directory given as its $d" "$(ls -A "$tmp/$d")"
	done
}

# An environment with no variable at all, not even PATH or HOME.
empty_env() {
	plain_table
	run env -i "$heun"
	same_as_plain
}

# stderr_lost closed|full: the table is written, so that is a success,
# whatever becomes of standard error.
stderr_lost() {
	plain_table
	if [ "$1" = closed ]; then
		in_scratch "$heun" >"$tmp/out" 2>&-
	else
		in_scratch "$heun" >"$tmp/out" 2>/dev/full
	fi
	status=$?
	: >"$tmp/err"
	same_as_plain
}

# stdin_given empty|random|closed: standard input changes nothing.
stdin_given() {
	plain_table
	case $1 in
	empty) run "$heun" </dev/null ;;
	random)
		head -c 65536 /dev/urandom >"$tmp/in"
		run "$heun" <"$tmp/in"
		;;
	closed) run "$heun" <&- ;;
	esac
	same_as_plain
}

# A FIFO held open for writing by this shell, which never writes: a program
# that read standard input would wait on it until the timeout.
stdin_silent() {
	plain_table
	mkfifo "$tmp/fifo" || fail "mkfifo failed"
	exec 3<>"$tmp/fifo"
	run timeout 10 "$heun" <&3
	exec 3<&-
	same_as_plain
}

# Input that is there to be read, in a file and in a pipe, is all still
# there for the next reader: heun reads none of it, not even what it could
# take without waiting.
stdin_kept() {
	plain_table
	awk_to "$tmp/in" 'BEGIN { for (i = 1; i <= 100; i++) printf "line %d for the next reader\n", i }'
	mkfifo "$tmp/fifo" || fail "mkfifo failed"
	for arg in "" -; do
		for how in file pipe; do
			given="heun${arg:+ $arg}, standard input a $how"
			if [ "$how" = file ]; then
				exec 5<"$tmp/in"
			else
				# Written whole into the pipe, which then has no writer
				# left, so the next reader reads it all and its end.
				exec 3<>"$tmp/fifo"
				cat "$tmp/in" >&3
				exec 5<"$tmp/fifo" 3>&-
			fi
			{
				in_scratch "$heun" $arg >"$tmp/out" 2>"$tmp/err"
				status=$?
				cat >"$tmp/rest"
			} <&5
			exec 5<&-
			same_as_plain
			cmp -s "$tmp/in" "$tmp/rest" ||
				fail "the next reader finds $(wc -c <"$tmp/rest") of the $(wc -c <"$tmp/in") bytes there were"
		done
	done
}

# A locale whose decimal separator is a comma must not reach the table.
in_comma_locale() {
	plain_table
	icl_env=$(comma_env) || fail "no locale with a decimal comma after all: $icl_env"
	given="heun with $icl_env"
	# shellcheck disable=SC2086 # the variables, one a word
	run env $icl_env "$heun"
	same_as_plain
}

# missing_locale VAR=LOCALE...: each alone names a locale the system lacks,
# as a system that has none but C has en_GB.UTF-8, or as an ssh client sends
# LC_CTYPE=UTF-8: heun, which sets no locale, prints the table all the same.
# LOCPATH is an empty directory, so that no locale is found, installed or
# not.
missing_locale() {
	plain_table
	mkdir "$tmp/nolocales" || fail "cannot make an empty directory for LOCPATH"
	for setting; do
		given="heun with $setting, which is not installed"
		run env -u LC_ALL LOCPATH=../nolocales "$setting" "$heun"
		same_as_plain
	done
}

# tmp_unusable full|read-only: /tmp and TMPDIR, in a mount namespace of the
# case's own, each a small file system that is full, or read-only: heun
# needs no temporary file, and writes the whole table. The real /tmp stays
# in view at /mnt meanwhile, so that the scratch directory and heun's own,
# where they lie below /tmp, can be bound back into the small one.
tmp_unusable() {
	[ -d /mnt ] || skip "no /mnt, to keep the real /tmp in view while a small one covers it"
	plain_table
	# shellcheck disable=SC2086 # the shell and its options
	in_mount_ns $test_shell -c '
		how=$1 tmp=$2 heun=$3 heun_dir=$4
		mount --rbind /tmp /mnt && mount -t tmpfs -o size=64k tmpfs /tmp || exit 2
		for d in "$tmp" "$heun_dir"; do
			case $d in
			/tmp/*) mkdir -p "$d" && mount --rbind "/mnt/${d#/tmp/}" "$d" || exit 2 ;;
			esac
		done
		mount -t tmpfs -o size=64k tmpfs "$tmp/tmpdir" || exit 2
		for d in /tmp "$tmp/tmpdir"; do
			if [ "$how" = full ]; then
				cat /dev/zero >"$d/fill" 2>/dev/null
			else
				mount -o remount,ro "$d" || exit 2
			fi
		done
		cd "$tmp/cwd" && HOME=$tmp/home TMPDIR=$tmp/tmpdir "$heun" >"$tmp/out" 2>"$tmp/err" 9>&-
		echo $? >"$tmp/status"' sh "$1" "$tmp" "$heun" "$heun_dir" ||
		fail "could not cover /tmp and TMPDIR with a small file system, $1"
	given="/tmp and TMPDIR $1"
	status=$(cat "$tmp/status")
	same_as_plain
}

# shellcheck source=../lib.sh
. "${0%"${0##*/}"}../lib.sh"
