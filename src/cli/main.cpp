#include "cli/orv.h"

int main(int argc, char** argv) { return orv::cli::run(argc, argv); }
