// A companion font file stand-in: a module whose only content is the
// version resource its script gives (tests/CMakeLists.txt writes one per
// version), copied where start-up looks for "q_ftp.fon".
extern "C" __attribute__((visibility("default"))) int FONTSTANDIN(void) { return 0; }
