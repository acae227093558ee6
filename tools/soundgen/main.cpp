// soundgen: renders a sound recipe into an Ogg Vorbis (or, for ".wav", a WAV) file.
//   soundgen RECIPE OUTPUT [--rate HZ] [--quality Q]
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "SoundRecipe.h"

namespace {

bool WriteWave(const std::string& path, const std::vector<float>& samples, int rate) {
  std::ofstream out(path, std::ios::binary);
  // Writes the low byte first, as WAV wants on any host: put(44100, 4) gives 44 AC 00 00 in hex.
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte prefix but counts the other 36 header bytes, so 44100
  // samples give 88200 data bytes and 88236 here.
  put(36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  // A 16-byte format chunk: PCM, one channel, the sample rate, then bytes per second, which is
  // twice the rate at two bytes a sample.
  put(16, 4), put(1, 2), put(1, 2), put(static_cast<std::uint32_t>(rate), 4), put(static_cast<std::uint32_t>(rate) * 2, 4);
  put(2, 2), put(16, 2);
  out.write("data", 4);
  put(dataBytes, 4);
  // Scaling by 32767 keeps both +1 and -1 within 16 bits; the cast drops the fraction, so 0.5
  // becomes 16383.
  for (float s : samples) put(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767.0f)), 2);
  // A failed open leaves the stream in a fail state that persists, so it is reported here.
  return static_cast<bool>(out);
}

bool WriteVorbis(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    std::fclose(file);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "velto soundgen");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x76656c74);  // a fixed serial keeps the output the same every build
  ogg_packet header, commentPacket, codebooks;
  // Decoders need these three packets, in this order, before any audio. The flush after them makes
  // the audio start on a fresh page.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  // A page only points into the stream's own buffers, so it must be written before the next page
  // is requested.
  auto writePage = [&] {
    std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file);
    std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file);
  };
  while (ogg_stream_flush(&stream, &page)) writePage();

  constexpr std::size_t kChunk = 4096;
  // 10000 samples go in as 4096, 4096 and 1808, followed by an empty pass that ends the stream.
  for (std::size_t at = 0;; at += kChunk) {
    const std::size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at), samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
    }
    // A count of zero tells the encoder that the input is over.
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) writePage();
      }
    }
    // Leaving only after the drain above keeps the final blocks, which the zero count releases.
    if (n == 0) break;
  }
  while (ogg_stream_flush(&stream, &page)) writePage();
  // The block goes before the encoder state it was made from, and the info last because that state
  // refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // Closing flushes what stdio still buffers, so a failure at that point counts too.
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: soundgen RECIPE OUTPUT [--rate HZ] [--quality Q]\n";
    return 2;
  }
  const std::string recipePath = argv[1], outputPath = argv[2];
  int rate = 44100;
  float quality = 0.3f;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--rate") rate = std::atoi(argv[i + 1]);
    else if (flag == "--quality") quality = static_cast<float>(std::atof(argv[i + 1]));
  }
  std::ifstream in(recipePath);
  if (!in) {
    std::cerr << recipePath << ": cannot be opened\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto parsed = soundgen::ParseRecipe(text.str());
  if (!parsed.recipe) {
    std::cerr << recipePath << ": " << parsed.error << "\n";
    return 1;
  }
  // The writer must get this same rate, or the clip plays at the wrong speed and pitch.
  const auto samples = soundgen::Render(*parsed.recipe, rate);
  const bool wave = outputPath.ends_with(".wav");
  if (!(wave ? WriteWave(outputPath, samples, rate) : WriteVorbis(outputPath, samples, rate, quality))) {
    std::cerr << outputPath << ": cannot be written\n";
    return 1;
  }
  return 0;
}
