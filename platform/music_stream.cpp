/*
 * Plays an Ogg Vorbis file through vorbisfile, handing out 16-bit frames on request. A successful
 * open fixes the channel count and rate that read uses to turn frames into bytes. The open flag
 * tells whether the decoder holds a file that must be cleared.
 */
#include "platform/music_stream.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

struct musicStream::decoder {
    OggVorbis_File file;
};

musicStream::musicStream() = default;

musicStream::~musicStream()
{
    if (m_bOpen) ov_clear(&m_pDecoder->file);
}

bool musicStream::open(const char* path, std::string& reason)
{
    if (m_bOpen) ov_clear(&m_pDecoder->file);
    m_bOpen = false;
    // Stays set until every check below has passed, so a failed open leaves a stream that reads
    // nothing.
    m_bFinished = true;
    m_dSeconds = 0.0;
    m_pDecoder = std::make_unique<decoder>();
    std::memset(&m_pDecoder->file, 0, sizeof(m_pDecoder->file));
    const int result = ov_fopen(path, &m_pDecoder->file);
    if (result != 0) {
        reason = result == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "file not found or unreadable";
        m_pDecoder.reset();
        return false;
    }
    m_bOpen = true;
    const vorbis_info* info = ov_info(&m_pDecoder->file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 4000 || info->rate > 192000) {
        reason = "only one or two channels at a sane rate are played";
        ov_clear(&m_pDecoder->file);
        m_bOpen = false;
        m_pDecoder.reset();
        return false;
    }
    m_iChannels = info->channels;
    m_iRate = static_cast<int>(info->rate);
    const double total = ov_time_total(&m_pDecoder->file, -1);
    m_dSeconds = total > 0.0 ? total : 0.0;
    m_bFinished = false;
    return true;
}

int musicStream::read(int16_t* out, int frames)
{
    if (!m_bOpen || m_bFinished) return 0;
    // Two bytes per sample: 1024 stereo frames ask for 4096 bytes.
    const int frameBytes = 2 * m_iChannels;
    char* bytes = reinterpret_cast<char*>(out);
    int want = frames * frameBytes;
    int got = 0;
    int holes = 0;
    while (want > 0) {
        int section = 0;
        const long n = ov_read(&m_pDecoder->file, bytes + got, want, 0, 2, 1, &section);
        // A hole is a gap that decoding can continue past. The 64th in one call falls through and
        // ends the stream, which bounds the retries.
        if (n == OV_HOLE && ++holes < 64) continue;
        if (n <= 0) {
            m_bFinished = true;
            break;
        }
        got += static_cast<int>(n);
        want -= static_cast<int>(n);
    }
    return got / frameBytes;
}
