/*
 * Encodes samples in memory to a complete Ogg Vorbis file. The samples pass in chunks through the
 * analysis buffer, come out as blocks, become packets and are gathered into pages appended to the
 * result. The three header packets must go in before any audio, and the encoder must be told of
 * the end before the last drain.
 */
#include "platform/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

namespace {

void appendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Takes the encoder's finished blocks into pages.
void drainBlocks(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<uint8_t>& out)
{
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        // The bitrate manager stands between blocks and packets, so its packets are collected
        // until it has none left.
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
        }
    }
}

} // namespace

std::vector<uint8_t> encodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality,
                                     int serial)
{
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 2) return out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing forces the headers out even if the page is not full, so that audio starts on a new
    // page as Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    const long frames = static_cast<long>(samples.size()) / channels;
    constexpr long kChunk = 4096;
    // 10000 frames go in as 4096, 4096 and 1808.
    for (long at = 0; at < frames; at += kChunk) {
        const long n = frames - at < kChunk ? frames - at : kChunk;
        float** input = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                input[c][i] = static_cast<float>(samples[static_cast<size_t>((at + i) * channels + c)]) / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drainBlocks(dsp, block, stream, out);
    }
    // Writing zero frames marks the end of the input; the encoder then releases its remaining
    // blocks and marks the last packet.
    vorbis_analysis_wrote(&dsp, 0);
    drainBlocks(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    // Cleared in reverse order of setup, since the block and the analysis state refer to what was
    // made before them.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
