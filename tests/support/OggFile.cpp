/*
 * Encodes a sine tone into a playable file by pushing samples through libvorbis and its packets
 * through libogg. Header packets go out first, then blocks of samples are analysed, turned into
 * packets and written as pages until the end-of-stream page appears.
 */
#include "support/OggFile.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace testsupport {

void WriteOgg(const std::filesystem::path& _file, double _seconds, int _rate) {
    std::filesystem::create_directories(_file.parent_path());
    std::ofstream out(_file, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, _rate, 0.4f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto write = [&] {
        out.write(reinterpret_cast<char*>(page.header), page.header_len)
            .write(reinterpret_cast<char*>(page.body), page.body_len);
    };
    // Flushing forces the headers out even on part-filled pages, because Vorbis audio must begin
    // on a fresh page.
    while (ogg_stream_flush(&os, &page))
        write();
    const long total = long(_seconds * _rate);
    long done = 0;
    bool eos = false;
    while (!eos) {
        // Half a second at 22050 Hz is 11025 samples: ten blocks of 1024, one of 785, then n is 0.
        long n = std::min(1024L, total - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i)
                buffer[0][i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(done + i) / _rate));
            done += n;
        }
        // A count of zero tells the encoder the input has ended; without it no page would carry
        // the end mark and the loop would not stop.
        vorbis_analysis_wrote(&vd, n > 0 ? int(n) : 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    write();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // The block and the dsp state go before the info they were set up from.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

} // namespace testsupport
