// The program's message loop.
#pragma once

// Runs the loop and returns the exit status it ended with. An end queued before the loop ran
// (QueueProgramEnd during start-up) ends it as soon as it starts.
int RunMessageLoop();
