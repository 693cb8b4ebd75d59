#!/bin/sh
# Draw heun's table beside the exact solution, and its error, as SVG:
#
#	sh docs/plot.sh ./build/heun >docs/heun.svg
#
# The points are what the given heun prints now; the curve and the error come
# from the closed form y(x) = 1.04079 e^(0.4 (x - 0.1)) + 0.001 x^2, and the
# band is the bound that tests/accuracy.awk holds each record to. The output
# holds no date or path, so the same program and gnuplot give the same bytes.
set -eu
heun=${1:?usage: sh docs/plot.sh PATH-TO-HEUN}
command -v gnuplot >/dev/null || {
	echo "plot.sh: gnuplot not found (Debian: apt-get install gnuplot-nox)" >&2
	exit 1
}
table=$("$heun")
points=$(printf '%s\n' "$table" | awk -F '[(]|[)] = ' '/^ y[(]/ { print $2, $3 }')
[ "$(printf '%s\n' "$points" | wc -l)" -eq 10 ] || {
	echo "plot.sh: $heun did not print ten records" >&2
	exit 1
}

# A UTF-8 locale of its own for the minus signs in the titles, whatever the
# caller's, so that gnuplot neither warns nor writes other bytes.
LC_ALL=C.UTF-8 gnuplot <<GP
set terminal svg size 720,700 font "sans,13" enhanced background "white"
set encoding utf8
\$heun << EOD
$points
EOD
exact(x) = 1.04079 * exp(0.4 * (x - 0.1)) + 0.001 * x**2
bound(x) = (x - 0.1) / 0.1 * 1.7e-5 * exp(0.4 * (x - 0.1)) + 5e-7

set multiplot layout 2,1 margins 0.13,0.96,0.08,0.94 spacing 0,0.15
set xrange [0.05:1.05]
set xtics 0.1 format "%.1f"
set grid lc rgb "#dddddd"
set key top left box opaque

set title "y' = 0.4 y + 0.002 x (1 − 0.2 x),  y(0.1) = 1.0408,  h = 0.1"
set xlabel "x"
set ylabel "y"
set format y "%.2f"
plot exact(x) with lines lw 2 lc rgb "#1f77b4" title "exact solution", \
	\$heun using 1:2 with points pt 7 ps 0.9 lc rgb "#d62728" title "Heun's method"

set title "Error of Heun's method, printed value − exact value"
set ylabel "error / 10^{-5}"
set format y "%g"
set yrange [-25:25]
set key top left
set xzeroaxis lt -1
plot sample [t=0.1:1] '+' using 1:(-bound(\$1) * 1e5):(bound(\$1) * 1e5) with filledcurves \
		fc rgb "#e8e8e8" title "bound the tests allow", \
	\$heun using 1:((\$2 - exact(\$1)) * 1e5) with linespoints pt 7 ps 0.9 \
		lw 1.5 lc rgb "#d62728" title "Heun's method"
unset multiplot
GP
