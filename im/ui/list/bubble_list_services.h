#pragma once

#include <functional>
#include <string>

// What the time-ordered lists ask of the rest of the program; a test replaces it.
struct BubbleListServices {
  using PictureDone = std::function<void(const std::string& local_path)>;
  using MuteAnswer = std::function<void(const std::string& accid, bool muted)>;

  // Asks the chat controller for older messages of the session.
  std::function<void(const std::string& session_id, int session_type, int count)> query_history;
  // The folder (ending with a separator) that a session's pictures are kept in.
  std::function<std::string(const std::string& session_id)> picture_folder;
  // Fetches url into folder; done runs once on any thread with the path, "" on failure.
  std::function<void(const std::string& url, const std::string& folder, PictureDone done)>
      fetch_picture;
  // Answers at once or later, on the GUI thread.
  std::function<void(const std::string& accid, MuteAnswer answer)> check_muted;
  std::function<std::string()> own_accid;

  // The chat controller, the IM model's folders, the file fetcher and the user cache.
  static BubbleListServices Program();
};
