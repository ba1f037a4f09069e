#include <gtest/gtest.h>

#include <string>

#include "platform/nbase/base64.h"
#include "service/transfer/file_fetch.h"

namespace {

bool IsGenerated(const std::string& name, const std::string& suffix) {
  const size_t underscore = name.find('_');
  return underscore != std::string::npos && name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         name.find_first_not_of("0123456789") == underscore;
}

}  // namespace

TEST(FileFetcherNames, NameFromUrlDropsQueryAndKeepsLastPart) {
  struct Case {
    const char* url;
    const char* suffix;
    const char* name;
  };
  const Case cases[] = {
      {"https://cdn.example/img/photo.jpg?imageView2/2/w/300", "", "photo.jpg"},
      {"https://cdn.example/docs/readme", ".txt", "readme.txt"},
      {"https://cdn.example/a/b.tar.gz", ".zip", "b.tar.gz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileFetcher::MakeFileNameFromUrl(c.url, c.suffix), c.name) << c.url;
  }
}

TEST(FileFetcherNames, UrlWithoutUsableLastPartGetsGeneratedName) {
  for (const char* url :
       {"photo", "/photo", "https://cdn.example/dir/..", "https://cdn.example/dir/"}) {
    const std::string name = FileFetcher::MakeFileNameFromUrl(url, ".png");
    EXPECT_TRUE(IsGenerated(name, ".png")) << url << " -> " << name;
  }
}

TEST(FileFetcherNames, PlainNamesStayOthersBecomeBase64WithExtension) {
  EXPECT_EQ(FileFetcher::SanitizeFileName("a-b_c=d.png"), "a-b_c=d.png");
  const std::string chinese = "\xE5\x9B\xBE\xE7\x89\x87.jpg";  // "图片.jpg"
  std::string encoded;
  nbase::Base64Encode(chinese, &encoded);
  EXPECT_EQ(FileFetcher::SanitizeFileName(chinese), encoded + ".jpg");
  EXPECT_EQ(FileFetcher::SanitizeFileName("a b"), "YSBi");
}

TEST(FileFetcherNames, Base64SlashNeverSplitsTheName) {
  // "??>" encodes to "Pz8+" and "???" to "Pz8/".
  const std::string name = FileFetcher::SanitizeFileName("???.png");
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  EXPECT_EQ(name, "Pz8_LnBuZw==.png");
}

namespace {

std::string Png(size_t filler, bool with_end, size_t padding) {
  std::string data("\x89PNG\r\n\x1a\n", 8);
  data += std::string(filler, 'x');
  if (with_end) {
    data += std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  }
  return data + std::string(padding, '\0');
}

std::string Jpeg(size_t filler, bool with_end, size_t padding) {
  std::string data("\xFF\xD8", 2);
  data += std::string(filler, 'x');
  if (with_end) {
    data += "\xFF\xD9";
  }
  return data + std::string(padding, '\0');
}

std::string Bmp(uint32_t recorded, size_t length) {
  std::string data(length, 'x');
  data[0] = 'B';
  data[1] = 'M';
  for (int i = 0; i < 4; ++i) {
    data[2 + i] = static_cast<char>((recorded >> (8 * i)) & 0xFF);
  }
  return data;
}

}  // namespace

TEST(FileFetcherImages, CompletenessByFormat) {
  struct Case {
    const char* what;
    std::string data;
    bool complete;
  };
  const Case cases[] = {
      {"png whole", Png(40, true, 0), true},
      {"png with short padding", Png(40, true, 20), true},
      {"png padding over half", Png(10, true, 60), false},
      {"png without end", Png(40, false, 0), false},
      {"jpeg whole", Jpeg(40, true, 0), true},
      {"jpeg with short padding", Jpeg(40, true, 10), true},
      {"jpeg cut", Jpeg(40, false, 0), false},
      {"bmp size within file", Bmp(64, 64), true},
      {"bmp longer than file", Bmp(65, 64), false},
      {"gif", "GIF89a" + std::string(40, 'x'), false},
      {"too short", Png(4, true, 0).substr(0, 19), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileFetcher::IsCompleteImageData(c.data), c.complete) << c.what;
  }
}
