#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// Reads a song list one key-value pair at a time. The file is a sequence of tokens separated by
// the six whitespace bytes; keys are recognised by their leading bytes ("No:", "TITLE:",
// "PRICE:") and every third pair completes a record. Reads past the end change nothing.
class CSongInfoReader {
public:
    CSongInfoReader();
    virtual ~CSongInfoReader();

    // Opens the list for reading; false (and the failed state) when it cannot be opened.
    bool open(const std::string& path);
    void close();
    bool eof() const;
    // Failed or bad: nothing more will be read.
    bool failed() const;

    // Reads one pair and applies it to the fields.
    void ReadPair();

    std::int32_t m_nNumber;
    std::int32_t m_nSeconds;
    std::string m_strTitle;

private:
    std::string readToken();

    std::ifstream m_stream;
};
