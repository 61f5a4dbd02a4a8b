#pragma once

/// The three standard descriptors, as a launcher may leave them.
class StandardDescriptors {
public:
    /// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Left closed, the next
    /// file the game opens (the display's connection, a save) would take its number, and log lines
    /// written to "standard error" would go into it. Call first, before anything opens a file.
    static void reopenClosed();
};
