/*
 * Hands the arguments to QuillnestApp::main and returns its exit status.
 */
#include "app/quillnest_app.h"

int main(int argc, char** argv) { return quillnest::QuillnestApp::main(argc, argv); }
