// heun - tabulate the solution of
//
//	y' = 0.4 y + 0.002 x (1 - 0.2 x),	y(0.1) = 1.0408,
//
// on [0.1, 1] by nine steps of Heun's method with h = 0.1: an Euler step
// predicts the next value, and the trapezoidal rule corrects it with the mean
// of the slopes at both ends of the step,
//
//	yz      = y_n + h f(x_n, y_n)
//	y_(n+1) = y_n + h/2 (f(x_n, y_n) + f(x_n + h, yz)).

#include <cerrno>
#include <cstdio>
#include <cstring>

int main()
{
	// The right-hand side, written once so that both slopes of a step group
	// the forcing term alike, as (0.002 x)(1 - 0.2 x).
	auto f = [](double x, double y) { return 0.4 * y + 0.002 * x * (1 - 0.2 * x); };

	double y = 1.0408;
	double x = 0.1;
	const double h = 0.1;

	std::printf("\n y(%f) = %f", x, y);
	for (int i = 0; i <= 8; i++) {
		double k1 = f(x, y);
		double yz = y + h * k1;
		double k2 = f(x + h, yz);
		y = y + 0.5 * h * (k1 + k2);
		// Accumulated rather than recomputed from i: nine additions of a
		// binary 0.1 end just below 1, which still prints as 1.000000.
		x = x + h;
		std::printf("\n y(%f) = %f", x, y);
	}

	// Bound for a file or a pipe, the whole table waits in the stdio buffer
	// until the close, so a full disk or a closed descriptor shows only there,
	// and some file systems (NFS, quotas) report a lost write only at close(2)
	// itself; a write that failed earlier, on a terminal, has left the error
	// flag set.
	if (std::ferror(stdout) != 0 || std::fclose(stdout) != 0) {
		std::fprintf(stderr, "heun: write error: %s\n", std::strerror(errno));
		return 1;
	}
	return 0;
}
