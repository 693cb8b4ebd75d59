# Set heun's table beside the exact solution and fail if any record strays
# further from it than Heun's method can with this step:
#
#	./build/heun | awk -f tests/accuracy.awk
#
# y' = 0.4 y + 0.002 x - 0.0004 x^2 is linear; trying y = a x^2 + b x + c in it
# gives 2a x + b = 0.4 (a x^2 + b x + c) + 0.002 x - 0.0004 x^2, so a = 0.001 and
# b = c = 0. With y(0.1) = 1.0408, C e^(0.04) = 1.0408 - 0.001 * 0.01 and
#
#	y(x) = 1.04079 e^(0.4 (x - 0.1)) + 0.001 x^2.
#
# The bound: Heun's increment agrees with Taylor's series up to h^2; for this f
# (f_xy = f_yy = 0, f_xx = -0.0008) one step errs by
#	h^3 (y'''/6 - f_xx/4) + O(h^4),	y''' = 0.4^3 * 1.04079 e^(0.4 (x - 0.1)),
# at most 1e-3 * (0.064 * 1.4918 / 6 + 0.0002) = 1.61e-5 on [0.1, 1]; 1.7e-5
# covers the h^4 terms (about 1.6e-7) too. Each later step multiplies an
# earlier error by 1 + 0.04 + 0.04^2/2 < e^0.04, so after n steps the error is
# at most n * 1.7e-5 * e^(0.4 (x_n - 0.1)), and printing to six decimals adds
# 5e-7. That allows 2.2e-4 at x = 1; an Euler step errs by about 8e-4 on the
# first step already and by 1e-2 at x = 1.

BEGIN {
	FS = "[(]|[)] = "
	print "| x | heun's y | exact y | error |"
	print "|---|---|---|---|"
}

/^ y\(/ {
	x = $2 + 0
	y = $3 + 0
	exact = 1.04079 * exp(0.4 * (x - 0.1)) + 0.001 * x * x
	# y has six decimals, so what the error shows below 1e-9 is only the
	# rounding of exp; dropping it keeps the exact first record at 0.
	err = sprintf("%.9f", y - exact) + 0
	tol = n * 1.7e-5 * exp(0.4 * (x - 0.1)) + 5e-7
	printf "| %.6f | %.6f | %.6f | %.2e |\n", x, y, exact, err
	if (err > tol || -err > tol) {
		printf "record %d: error %.2e exceeds the bound %.2e\n", n, err, tol
		bad = 1
	}
	n++
}

END {
	if (n != 10) {
		printf "%d records, expected 10\n", n
		bad = 1
	}
	exit bad
}
