#include "courseware/courseware_start_up.h"

#include "courseware/transform_ppt.h"

void StartCourseware() {}

void ConvertLocalDeck(const std::u16string& folder, bool ask_first,
                      std::function<void(bool ok, const std::u16string& file_name,
                                         const std::vector<std::string>& page_urls)>
                          done) {
  TransformPPTParam param;
  param.outputDir = folder;
  param.askFirst = ask_first;
  param.completion = [done](bool ok, const TransformPPTInfo& info) {
    done(ok, info.fileName, info.pageUrls);
  };
  TransformPPT::GetInstance()->Start(std::move(param));
}
