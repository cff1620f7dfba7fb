// The straightforward reader of the function language, kept beside the fast one in valf: it
// reads the text in fun afresh, term by term, at every call. valf must give the same value
// (any NaN for any NaN, bit for bit otherwise) and leave i and n as this reader does; the tests
// and the fuzzer compare them.
#pragma once

// Value of the text in fun at x, or the sentinel -1000 when the text cannot be read; i is 0
// afterwards, n holds the exponent of the last power term read, and valfFailed() says whether
// the text could not be read.
double valfReference(double& x);
