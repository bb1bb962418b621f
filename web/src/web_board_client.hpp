#pragma once
// The leaderboard client of the browser: each request goes to the page (web_glue.js), which sends
// it with fetch and hands the answer back through gw_web_board_answer; the game takes it at its
// next poll. Submissions go through the page's outbox in IndexedDB (web/board_outbox.js), which
// keeps one the board cannot be reached for and sends it later. The board's address is the page's
// own origin: `gravewatch board --site` serves the page and the API together.

#include "platform/board/board_client.hpp"

#include <string>
#include <utility>
#include <vector>

namespace gw {

class WebBoardClient final : public BoardClient {
public:
    explicit WebBoardClient(std::string address);
    ~WebBoardClient() override;
    WebBoardClient(const WebBoardClient&) = delete;
    WebBoardClient& operator=(const WebBoardClient&) = delete;

    std::string address() const override { return address_; }
    void submit(const std::string& recording, const std::string& name, int wave) override;
    void fetchTop(const std::string& board, int n, std::int64_t ownRun, int around) override;
    void fetchRecording(std::int64_t id) override;
    bool busy() const override;
    bool takeSubmit(BoardSubmitReply& out) override;
    bool takeTop(BoardTopReply& out) override;
    bool takeRecording(BoardRecordingReply& out) override;
    int queued() const override;
    bool takeStored(std::int64_t& id, int& wave) override;

    /// The client the page's answers go to (the one made last), or null.
    static WebBoardClient* current();
    /// The page's answer to request `ticket` (0: a submission of an earlier start, sent from the
    /// outbox): the HTTP status (0: no connection), whether the outbox kept the submission for
    /// later, and the body.
    void answer(int ticket, int status, bool kept, std::string body);

private:
    int send(const char* method, const std::string& path);

    std::string address_;
    int nextTicket_ = 0;
    // The request of each kind in flight (0: none), and its reply once complete.
    int submitTicket_ = 0, topTicket_ = 0, aroundTicket_ = 0, recordingTicket_ = 0;
    bool submitReady_ = false, topReady_ = false, recordingReady_ = false;
    bool topAnswered_ = false, aroundAnswered_ = false;
    BoardSubmitReply submit_;
    BoardTopReply top_;
    BoardRecordingReply recording_;
    std::vector<std::pair<std::int64_t, int>> stored_; // runs the board stored, id and wave, not yet taken
};

} // namespace gw
