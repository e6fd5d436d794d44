#ifndef FUZZAPPLICATION_H
#define FUZZAPPLICATION_H

// The Qt application every fuzz target needs for fonts and images, on the offscreen platform.
// Made once, from LLVMFuzzerInitialize, and kept for the whole run.
void startFuzzApplication(int *argc, char ***argv);

#endif
