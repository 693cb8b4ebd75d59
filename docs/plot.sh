#!/bin/sh
# Draw heun's table beside the exact solution, and its error, as SVG:
#
#	sh docs/plot.sh ./build/heun docs/heun.svg
#
# The points are what the given heun prints now. The curve, each point's
# error, Heun's error and the band come from tests/accuracy.awk, which holds
# the closed form, the method's error and the band it holds each record to:
# what it prints with -v plot=1 is what is drawn. The output holds no date
# or path, so the same program and gnuplot give the same bytes. A comment at
# its top names the gnuplot and holds what was drawn, so that the figure can
# be checked against the program and the tests under any gnuplot. The old
# figure is replaced only once the new one is complete.
set -eu
[ $# -eq 2 ] || {
	echo "usage: sh docs/plot.sh PATH-TO-HEUN OUTPUT.svg" >&2
	exit 2
}
heun=$1 out=$2
command -v gnuplot >/dev/null || {
	echo "plot.sh: gnuplot not found (Debian: apt-get install gnuplot-nox)" >&2
	exit 1
}
accuracy=$(CDPATH='' cd -- "$(dirname -- "$0")/../tests" && pwd)/accuracy.awk
table=$("$heun") || {
	echo "plot.sh: $heun failed" >&2
	exit 1
}
# awk reads and prints numbers in its locale; the figure's are in C.
data=$(printf '%s\n' "$table" | LC_ALL=C awk -v plot=1 -f "$accuracy") || {
	echo "plot.sh: the table of $heun fails tests/accuracy.awk:" >&2
	printf '%s\n' "$data" | grep -E '^record|records' >&2
	exit 1
}
version=$(gnuplot --version)

# Beside the old figure, so that the move replaces it in one step; created
# afresh, with the caller's umask.
new=$out.$$.tmp raw=$out.$$.raw
trap 'rm -f "$new" "$raw"' EXIT
(set -C && : >"$new" && : >"$raw")

# A UTF-8 locale of its own for the minus signs in the titles, whatever the
# caller's, so that gnuplot neither warns nor writes other bytes.
LC_ALL=C.UTF-8 gnuplot >"$raw" <<GP
set terminal svg size 720,960 font "sans,13" enhanced background "white"
set encoding utf8
# index 0: x, heun's y, its error, Heun's error, the band's edges;
# index 1: x, the solution.
\$data << EOD
$data
EOD

set multiplot layout 3,1 margins 0.13,0.96,0.06,0.95 spacing 0,0.1
set xrange [0.05:1.05]
set xtics 0.1 format "%.1f"
set grid lc rgb "#dddddd"
set key top left box opaque

set title "y' = 0.4 y + 0.002 x (1 − 0.2 x),  y(0.1) = 1.0408,  h = 0.1"
set xlabel "x"
set ylabel "y"
set format y "%.2f"
plot \$data index 1 using 1:2 with lines lw 2 lc rgb "#1f77b4" title "exact solution", \
	\$data index 0 using 1:2 with points pt 7 ps 0.9 lc rgb "#d62728" title "heun"

set title "Error, printed value − exact value"
set ylabel "error / 10^{-5}"
set format y "%g"
set yrange [-16:1]
set key bottom left
set xzeroaxis lt -1
plot \$data index 0 using 1:(\$4 * 1e5) with lines lw 6 lc rgb "#bbbbbb" \
		title "Heun's error, from the solution and the method", \
	\$data index 0 using 1:(\$3 * 1e5) with points pt 7 ps 0.9 \
		lc rgb "#d62728" title "heun"

set title "Printed value − (exact value + Heun's error)"
set ylabel "difference / 10^{-7}"
set yrange [-7:10]
set key top right
plot \$data index 0 using 1:((\$5 - \$4) * 1e7):((\$6 - \$4) * 1e7) with filledcurves \
		fc rgb "#e8e8e8" title "band the tests allow: rounding to six decimals", \
	\$data index 0 using 1:((\$3 - \$4) * 1e7) with linespoints pt 7 ps 0.9 \
		lw 1.5 lc rgb "#d62728" title "heun"
unset multiplot
GP

# The comment goes after the XML declaration, which must come first.
{
	head -n 1 "$raw"
	printf '<!-- drawn by %s from\n%s\n-->\n' "$version" "$data"
	tail -n +2 "$raw"
} >"$new"
mv -f "$new" "$out"
