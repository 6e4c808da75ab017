#pragma once

#include <cstdint>
#include <memory>
#include <string>

// An Ogg Vorbis file decoded piece by piece as it is played.
class musicStream {
public:
    musicStream();
    ~musicStream();
    musicStream(const musicStream&) = delete;
    musicStream& operator=(const musicStream&) = delete;

    // False with the reason when the file cannot be opened as Ogg Vorbis or
    // has more than two channels.
    bool open(const char* path, std::string& reason);
    bool isOpen() const { return m_bOpen; }
    int channels() const { return m_iChannels; }
    int rate() const { return m_iRate; }
    // The nominal length; 0 when it cannot be read.
    double seconds() const { return m_dSeconds; }
    // Decodes up to `frames` frames of interleaved 16-bit samples and answers
    // how many it gave: 0 at the end of the file or after a decode error.
    // Holes in the stream are skipped.
    int read(int16_t* out, int frames);
    bool isFinished() const { return m_bFinished; }

private:
    struct decoder;
    std::unique_ptr<decoder> m_pDecoder;
    bool m_bOpen = false;
    bool m_bFinished = false;
    int m_iChannels = 0;
    int m_iRate = 0;
    double m_dSeconds = 0.0;
};
