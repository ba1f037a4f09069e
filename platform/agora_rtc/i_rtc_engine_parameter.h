#pragma once

namespace agora {
namespace rtc {

// Settings of the engine by key; obtained through IRtcEngine::queryInterface and
// released by its user. Every call answers 0 on success.
class IRtcEngineParameter {
public:
  virtual void release() = 0;
  virtual int setBool(const char* key, bool value) = 0;
  virtual int setInt(const char* key, int value) = 0;
  virtual int setUInt(const char* key, unsigned int value) = 0;
  virtual int setNumber(const char* key, double value) = 0;
  virtual int setString(const char* key, const char* value) = 0;
  virtual int setObject(const char* key, const char* value) = 0;
  // Several settings at once: a JSON object of key and value.
  virtual int setParameters(const char* parameters) = 0;
  // The engine's own form of a file path, written into the buffer.
  virtual int convertPath(const char* filePath, char* buffer, int bufferLength) = 0;

protected:
  virtual ~IRtcEngineParameter() = default;
};

}  // namespace rtc
}  // namespace agora
