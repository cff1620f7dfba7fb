// The function language read the straightforward way, term by term from the text itself at
// every call: what the compiled evaluator is checked against.
#pragma once

namespace support {

// What one reading of a text gave at a point.
struct Reading {
    double value;  // the sentinel -1000 where the text cannot be read
    bool failed;   // the text cannot be read
    bool setsN;    // a power term was read, the last one with exponent n
    int n;
};

// The reading of text, a fun-sized array (its end reads as the terminator), at x.
Reading referenceReading(const char* text, double x);

}  // namespace support
