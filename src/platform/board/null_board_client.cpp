/*
 * Answers leaderboard requests with no network at all. A request only raises its flag, and the
 * matching take call lowers it and fills in a reply, so one raised flag yields one reply however
 * often it is polled.
 */
#include "platform/board/board_client.hpp"

namespace gw {
namespace {

constexpr const char* kNoAddress = "no board address is set: start with --board URL";

class NullBoardClient final : public BoardClient {
public:
    std::string address() const override { return {}; }
    void submit(const std::string&, const std::string&, int) override { submitAsked_ = true; }
    void fetchTop(const std::string& board, int, std::int64_t, int) override {
        // A second ask before the take overwrites board_, so the single reply names the latest
        // board.
        topAsked_ = true;
        board_ = board;
    }
    void fetchRecording(std::int64_t id) override {
        recordingAsked_ = true;
        id_ = id;
    }
    bool busy() const override { return submitAsked_ || topAsked_ || recordingAsked_; }
    bool takeSubmit(BoardSubmitReply& out) override {
        if (!submitAsked_) return false;
        submitAsked_ = false;
        // Resetting clears what the caller's struct held from an earlier poll and leaves outcome
        // at its default, NoAddress, so only the message is set here.
        out = {};
        out.message = kNoAddress;
        return true;
    }
    bool takeTop(BoardTopReply& out) override {
        if (!topAsked_) return false;
        topAsked_ = false;
        out = {};
        out.board = board_;
        out.message = kNoAddress;
        return true;
    }
    bool takeRecording(BoardRecordingReply& out) override {
        if (!recordingAsked_) return false;
        recordingAsked_ = false;
        out = {};
        out.id = id_;
        out.message = kNoAddress;
        return true;
    }

private:
    bool submitAsked_ = false, topAsked_ = false, recordingAsked_ = false;
    std::string board_;
    std::int64_t id_ = 0;
};

} // namespace

std::unique_ptr<BoardClient> makeNullBoardClient() { return std::make_unique<NullBoardClient>(); }

} // namespace gw
