/*
 * Runs the trace on the standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Trace.h"

// Skips argv[0], since RunTrace parses key-value pairs.
int main(int argc, char** argv) { return zaz::RunTrace({argv + 1, argv + argc}, std::cout, std::cerr); }
