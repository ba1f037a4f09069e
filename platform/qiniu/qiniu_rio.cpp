/*
 * Uploads a file in blocks, each sent as a run of chunks, then asks the store to join them. Run
 * takes over block states from an earlier attempt, PutBlocks completes the blocks that are
 * unfinished, and MakeFile lists their contexts in file order. An accepted chunk brings back the
 * context that the next chunk has to quote; Notify passes this state to the caller, who can save
 * it for resuming or ask to stop. The requests go one after another over the client's handle, on
 * the calling thread.
 */
#include "platform/qiniu/qiniu_rio.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/qiniu/qiniu_transport.h"

namespace {

// What the library itself holds of one block while it uploads.
struct BlockState {
  // Empty until the store has accepted a first chunk, which is how the code tells a new block from
  // one to continue.
  std::string ctx;
  std::string checksum;
  // Where the block's later chunks go, which may differ from QINIU_UP_HOST.
  std::string host;
  Qiniu_Uint32 crc32 = 0;
  // Bytes of the block the store has confirmed, and so where the next chunk starts.
  Qiniu_Uint32 offset = 0;
};

std::string Text(const Json::Value& value) {
  return value.isString() ? value.asString() : std::string();
}

// A missing, negative or non-integer value reads as 0. A reply without an offset thus fails the
// check in PutChunk, where the expected offset is above 0.
Qiniu_Uint32 Number(const Json::Value& value) {
  return value.isIntegral() && value.asLargestInt() >= 0
             ? static_cast<Qiniu_Uint32>(value.asLargestUInt())
             : 0;
}

class RioUpload {
public:
  RioUpload(Qiniu_Client* client, const std::string& token, Qiniu_Rio_PutExtra* extra)
      : client_(client), token_(token), extra_(extra) {
    // A null extra or a setting of 0 or less takes the default. A chunk size of 0 could never move
    // a block on, and 0 tries would count as success with nothing sent.
    chunk_size_ =
        extra != nullptr && extra->chunkSize > 0 ? extra->chunkSize : kQiniuRioDefaultChunkSize;
    try_times_ =
        extra != nullptr && extra->tryTimes > 0 ? extra->tryTimes : kQiniuRioDefaultTryTimes;
  }

  Qiniu_Error Run(FILE* file, Qiniu_Int64 fsize, const std::string& key, Qiniu_Rio_PutRet* ret) {
    const int count = Qiniu_Rio_BlockCount(fsize);
    blocks_.assign(count, BlockState());
    earlier_.assign(count, false);
    TakeEarlierProgress();
    const Qiniu_Error error = PutBlocks(file, fsize);
    if (error.code != 200) {
      return error;
    }
    // A file of size 0 has no blocks and comes straight here. An expired context is worth a redo
    // only if some block still relies on an earlier attempt.
    const Qiniu_Error made = MakeFile(fsize, key, ret);
    return made.code == kQiniuContextExpired && HasEarlierBlock()
               ? RedoEarlierBlocks(file, fsize, key, ret)
               : made;
  }

private:
  void TakeEarlierProgress() {
    if (extra_ == nullptr || extra_->progresses == nullptr) {
      return;
    }
    // Saved states beyond the file's last block are ignored; blocks without a saved state start
    // from nothing.
    const size_t count = std::min(extra_->blockCnt, blocks_.size());
    for (size_t i = 0; i < count; ++i) {
      const Qiniu_Rio_BlkputRet& earlier = extra_->progresses[i];
      // Context and host both go into the next chunk's URL, so a block lacking either is uploaded
      // from its start.
      if (earlier.ctx == nullptr || earlier.host == nullptr || *earlier.ctx == '\0') {
        continue;
      }
      // The texts are copied, so the receiver may overwrite its array from inside notify.
      blocks_[i] = BlockState{earlier.ctx, earlier.checksum != nullptr ? earlier.checksum : "",
                              earlier.host, earlier.crc32, earlier.offset};
      earlier_[i] = true;
    }
  }

  // The last block gets what remains: with a block size of 100 and a file of 250 bytes, index 2
  // gives min(100, 250 - 200) = 50.
  static int BlockSize(int index, Qiniu_Int64 fsize) {
    return static_cast<int>(std::min(kQiniuRioBlockSize, fsize - index * kQiniuRioBlockSize));
  }

  Qiniu_Error PutBlocks(FILE* file, Qiniu_Int64 fsize) {
    // A complete block costs no request, so the pass after a redo sends only the blocks that were
    // reset.
    for (int i = 0; i < static_cast<int>(blocks_.size()); ++i) {
      const Qiniu_Error error = PutBlock(file, i, i * kQiniuRioBlockSize, BlockSize(i, fsize));
      if (error.code != 200) {
        return error;
      }
    }
    return QiniuSuccess();
  }

  bool HasEarlierBlock() const {
    return std::find(earlier_.begin(), earlier_.end(), true) != earlier_.end();
  }

  // A context kept from an earlier attempt has expired: those blocks go again from
  // their first chunk, and the file is made once more.
  Qiniu_Error RedoEarlierBlocks(FILE* file, Qiniu_Int64 fsize, const std::string& key,
                                Qiniu_Rio_PutRet* ret) {
    // Resets and reports the blocks before uploading them, so that a receiver saving progress
    // drops the expired contexts even if the new upload breaks off.
    for (int i = 0; i < static_cast<int>(blocks_.size()); ++i) {
      if (earlier_[i] && !Restart(i, BlockSize(i, fsize))) {
        return Stopped();
      }
    }
    const Qiniu_Error error = PutBlocks(file, fsize);
    // The second answer is final, even if it is another expired context, so this can't go round
    // forever.
    return error.code == 200 ? MakeFile(fsize, key, ret) : error;
  }

  // The block starts again from its first chunk; the receiver hears that it has no
  // context any more. False when the receiver asks to stop.
  bool Restart(int index, int size) {
    // Cleared before Notify, which reads the state from blocks_ and so reports offset 0.
    blocks_[index] = BlockState();
    // The next context will be this attempt's own and no reason for a redo.
    earlier_[index] = false;
    return !Notify(index, size);
  }

  Qiniu_Error PutBlock(FILE* file, int index, Qiniu_Int64 start, int size) {
    BlockState& block = blocks_[index];
    // A saved offset past the block's end, as after the file got shorter, doesn't fit this block.
    // Without the reset the loop below would take the block for finished.
    if (block.offset > static_cast<Qiniu_Uint32>(size)) {
      block = BlockState();
      earlier_[index] = false;
    }
    int restarts = 0;
    while (block.ctx.empty() || block.offset < static_cast<Qiniu_Uint32>(size)) {
      std::string chunk;
      if (!ReadChunk(file, start, size, block, &chunk)) {
        return QiniuFailure(client_, kQiniuFileError, "cannot read file");
      }
      const bool continued = !block.ctx.empty();
      const Qiniu_Error error = PutChunkWithRetries(block, size, chunk);
      // An expired context on a block's first chunk is returned as an error, as there is no old
      // context to drop. With 3 tries a block starts again up to three times, and the fourth such
      // answer is returned.
      if (error.code == kQiniuContextExpired && continued && restarts++ < try_times_) {
        // The store no longer holds the block's context (or its reply to the last
        // chunk was lost): the same context can never succeed.
        if (!Restart(index, size)) {
          return Stopped();
        }
        continue;
      }
      if (error.code != 200) {
        return error;
      }
      // Reported after the final chunk too, so a stop asked for there still prevents MakeFile.
      if (Notify(index, size)) {
        return Stopped();
      }
    }
    return QiniuSuccess();
  }

  // The block's next chunk: its first one while it has no context.
  bool ReadChunk(FILE* file, Qiniu_Int64 start, int size, const BlockState& block,
                 std::string* chunk) const {
    const Qiniu_Uint32 done = block.ctx.empty() ? 0 : block.offset;
    // With chunks of 10, a block of 25 and 20 done, this is min(10, 5) = 5.
    const int length = std::min<int>(chunk_size_, size - done);
    chunk->assign(length, '\0');
    // Seeks for each chunk, because a restart goes back and resumed blocks leave gaps. A short
    // read fails, as when the file shrinks during the upload.
    return std::fseek(file, start + done, SEEK_SET) == 0 &&
           std::fread(&(*chunk)[0], 1, length, file) == size_t(length);
  }

  Qiniu_Error PutChunkWithRetries(BlockState& block, int size, const std::string& chunk) {
    Qiniu_Error error = QiniuSuccess();
    // Other failures, checksum mismatches included, are tried again at once with the same chunk.
    // PutChunk changes the block only on success, so each try starts from the same state. An
    // expired context leaves the loop, since only PutBlock can reset the block.
    for (int attempt = 0; attempt < try_times_; ++attempt) {
      error = PutChunk(block, size, chunk);
      if (error.code == 200 || error.code == kQiniuContextExpired) {
        break;
      }
    }
    return error;
  }

  // Reports the block's state; a block without a context is reported with no texts.
  // True when the receiver asks to stop.
  bool Notify(int index, int size) {
    if (extra_ == nullptr || extra_->notify == nullptr) {
      return false;
    }
    const BlockState& block = blocks_[index];
    const bool has_ctx = !block.ctx.empty();
    // The pointers refer to the block's own strings and go stale when the block next changes, so a
    // receiver that keeps the texts must copy them.
    Qiniu_Rio_BlkputRet reply;
    reply.ctx = has_ctx ? block.ctx.c_str() : nullptr;
    reply.checksum = has_ctx ? block.checksum.c_str() : nullptr;
    reply.crc32 = block.crc32;
    reply.offset = block.offset;
    reply.host = has_ctx ? block.host.c_str() : nullptr;
    return extra_->notify(extra_->notifyRecvr, index, size, &reply) != 0;
  }

  Qiniu_Error Stopped() { return QiniuFailure(client_, kQiniuStoppedByNotify, "upload stopped"); }

  Qiniu_Error PutChunk(BlockState& block, int size, const std::string& chunk) {
    // The first chunk creates the block and states its full size; a later one names the context
    // and the offset reached.
    const bool first = block.ctx.empty();
    const std::string url =
        first ? QINIU_UP_HOST + "/mkblk/" + std::to_string(size)
              : block.host + "/bput/" + block.ctx + "/" + std::to_string(block.offset);
    Json::Value reply;
    const Qiniu_Error error =
        QiniuPost(client_, url, Headers("application/octet-stream"), chunk, &reply);
    if (error.code != 200) {
      return error;
    }
    // A block at offset 20 that sends 5 bytes must come back with 25.
    const Qiniu_Uint32 expected_offset =
        (first ? 0 : block.offset) + static_cast<Qiniu_Uint32>(chunk.size());
    // Covers this chunk alone, not the block so far.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
    // Checked before the block is overwritten, so that a mismatch leaves the old context in place
    // for the next try.
    if (Text(reply["ctx"]).empty() || Number(reply["crc32"]) != crc ||
        Number(reply["offset"]) != expected_offset) {
      return QiniuFailure(client_, kQiniuChecksumError, "chunk checksum or offset mismatch");
    }
    const std::string host = Text(reply["host"]);
    // The upload host fills in when the reply names none, so a block with a context also has a
    // host.
    block =
        BlockState{Text(reply["ctx"]), Text(reply["checksum"]), host.empty() ? QINIU_UP_HOST : host,
                   Number(reply["crc32"]), Number(reply["offset"])};
    return QiniuSuccess();
  }

  Qiniu_Error MakeFile(Qiniu_Int64 fsize, const std::string& key, Qiniu_Rio_PutRet* ret) {
    // Contexts "a" and "b" become "a,b", in file order because blocks_ is.
    std::string contexts;
    for (const BlockState& block : blocks_) {
      contexts += (contexts.empty() ? "" : ",") + block.ctx;
    }
    // The last block's host makes the file; with no blocks the upload host does.
    const std::string host = blocks_.empty() ? QINIU_UP_HOST : blocks_.back().host;
    const std::string url =
        host + "/mkfile/" + std::to_string(fsize) + "/key/" + QiniuUrlSafeBase64(key);
    Json::Value reply;
    const Qiniu_Error error = QiniuPost(client_, url, Headers("text/plain"), contexts, &reply);
    if (error.code != 200) {
      return error;
    }
    // Kept in the client because ret gets only pointers, and reply ends with this call.
    client_->hash = Text(reply["hash"]);
    client_->key = Text(reply["key"]);
    if (ret != nullptr) {
      ret->hash = client_->hash.c_str();
      ret->key = client_->key.c_str();
    }
    return error;
  }

  std::vector<std::string> Headers(const char* content_type) const {
    return {"Authorization: UpToken " + token_, std::string("Content-Type: ") + content_type};
  }

  Qiniu_Client* client_;
  std::string token_;
  Qiniu_Rio_PutExtra* extra_;
  int chunk_size_ = kQiniuRioDefaultChunkSize;
  int try_times_ = kQiniuRioDefaultTryTimes;
  std::vector<BlockState> blocks_;
  // Blocks whose contexts came from an earlier attempt and may have expired since.
  std::vector<bool> earlier_;
};

// The token goes into a request header, where a line break would start another header. The cast
// keeps bytes from 0x80 up, negative in a signed char, from counting as control characters.
bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

int Qiniu_Rio_BlockCount(Qiniu_Int64 fsize) {
  // Rounds up: with a block size of 100, 250 bytes give 349 / 100 = 3 blocks and 200 bytes give
  // 299 / 100 = 2.
  return fsize <= 0 ? 0 : static_cast<int>((fsize + kQiniuRioBlockSize - 1) / kQiniuRioBlockSize);
}

Qiniu_Error Qiniu_Rio_PutFile(Qiniu_Client* self, Qiniu_Rio_PutRet* ret, const char* uptoken,
                              const char* key, const char* localFile, Qiniu_Rio_PutExtra* extra) {
  const std::string token = uptoken != nullptr ? uptoken : "";
  if (HasControlCharacter(token)) {
    return QiniuFailure(self, kQiniuTransferError, "token holds control characters");
  }
  FILE* file = localFile != nullptr ? std::fopen(localFile, "rb") : nullptr;
  if (file == nullptr) {
    return QiniuFailure(self, kQiniuFileError, "cannot open file");
  }
  // The position at the end is the size; no rewind is needed, as ReadChunk seeks for itself.
  std::fseek(file, 0, SEEK_END);
  const Qiniu_Int64 fsize = std::ftell(file);
  RioUpload upload(self, token, extra);
  const Qiniu_Error error = upload.Run(file, fsize, key != nullptr ? key : "", ret);
  std::fclose(file);
  return error;
}
