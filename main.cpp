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

	// The table's 240 bytes fit in BUFSIZ, which is never below 256, so fully
	// buffered it leaves in one write at the flush, to a file, a pipe or a
	// terminal alike, rather than in whatever pieces a C library's default
	// buffering would cut.
	static char buf[BUFSIZ];
	std::setvbuf(stdout, buf, _IOFBF, sizeof buf);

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

	// The table leaves at the flush, where a full disk or a closed
	// descriptor shows; the flush is asked for on its own, since Windows'
	// C runtime under Wine has fclose report success where its own flush
	// failed. Some file systems (NFS, quotas) report a lost write only at
	// close(2) itself, so the close is checked too. A write fails sooner
	// only where the C library refused the buffer above and wrote as it
	// went, as Windows' does, or where a printf failed: the error flag is
	// set then, and errno names that failure, which the flush would
	// overwrite with its own. Standard output is closed either way, so
	// that nothing of the table can follow the message.
	bool failed = std::ferror(stdout) != 0;
	int err = errno;
	if (!failed && std::fflush(stdout) != 0) {
		failed = true;
		err = errno;
	}
	if (std::fclose(stdout) != 0 && !failed) {
		failed = true;
		err = errno;
	}
	if (failed) {
		std::fprintf(stderr, "heun: write error: %s\n", std::strerror(err));
		return 1;
	}
	return 0;
}
