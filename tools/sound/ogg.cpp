/*
 * Encodes a float signal as Ogg Vorbis with libvorbis and libogg. Samples go in by chunks and come
 * out as blocks, then packets, then pages, which go to the file. The three header packets must
 * lead the stream, and a write of zero samples after the last chunk makes the encoder finish with
 * the page that ends the loop. An Encoder on the stack owns the library state, so an exception
 * releases it too.
 */
#include "tools/sound/ogg.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace snd {

namespace {

// Every libvorbis object the encoder needs, cleared in reverse order of set-up.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // True once dsp, block and stream are set up. A refused format throws before that, and the
  // destructor must then clear only info and comment.
  bool analysing = false;
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (analysing) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

void writePage(std::ofstream& out, const ogg_page& page) {
  out.write(reinterpret_cast<const char*>(page.header), page.header_len);
  out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

void writeOgg(const std::string& path, const std::vector<float>& samples, int channels, int rate,
              float quality) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, channels, rate, quality) != 0)
    throw std::runtime_error(path + ": libvorbis cannot encode " + std::to_string(channels) +
                             " channel(s) at " + std::to_string(rate) + " Hz");
  vorbis_comment_add_tag(&e.comment, "ENCODER", "Turbo Rally make_sounds");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  // A fixed serial number keeps the file the same from one run to the next.
  ogg_stream_init(&e.stream, 0x7261636b);
  e.analysing = true;

  std::ofstream out(path, std::ios::binary);
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &commentHeader);
  ogg_stream_packetin(&e.stream, &codeHeader);
  ogg_page page;
  // The headers stand on pages of their own, so audio starts on a fresh page.
  while (ogg_stream_flush(&e.stream, &page) != 0) writePage(out, page);

  const size_t frames = samples.size() / static_cast<size_t>(channels);
  const size_t chunk = 4096;
  bool finished = false;
  for (size_t at = 0; !finished;) {
    // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808, and the next pass
    // gets n == 0.
    const size_t n = std::min(chunk, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&e.dsp, 0);  // End of stream.
    } else {
      float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
      // The library wants one array per channel, so interleaved input is split here: in stereo,
      // frame 5 comes from samples[10] and samples[11].
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = std::clamp(samples[(at + i) * channels + c], -1.0f, 1.0f);
      vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
      vorbis_analysis(&e.block, nullptr);
      vorbis_bitrate_addblock(&e.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
        ogg_stream_packetin(&e.stream, &packet);
        while (ogg_stream_pageout(&e.stream, &page) != 0) {
          writePage(out, page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
  }
  // A file that could not be opened is noticed here, after the encoding, because the stream keeps
  // its failed state.
  if (!out) throw std::runtime_error(path + ": cannot write the Ogg Vorbis file");
}

}  // namespace snd
