// A recording program for one program body: see recorder.h.
#include "recorder.h"

int main(int argc, char** argv) { return record::RecordMain(argc, argv, TESSELO_RECORD_GIF); }
