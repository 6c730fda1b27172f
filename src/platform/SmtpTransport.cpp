// SMTP over libcurl. curl connects, greets, switches to TLS and logs in (CONNECT_ONLY); the
// mail transaction and QUIT then go over curl_easy_send and curl_easy_recv, so nothing is sent
// before the connection is known to be as safe as the account asks for. Nothing here logs or
// prints: curl's trace goes to a callback that only notes what the server offered.
#include "platform/SmtpTransport.h"

#include "platform/SystemInfo.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the server looks whether it has been asked to stop.
constexpr int kStopPollMs = 100;
// Returned in place of any other reason once the stop token asks to stop, both from ConnectError
// and from the waits in SendAll and ReadReply.
constexpr const char* kStoppedText = "The check was stopped.";

// curl_global_init runs at most once per process, however many connections are opened and from
// however many threads.
void InitCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// ASCII only, so the result does not depend on the locale; used to compare SMTP command words and
// EHLO keywords.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Standard Base64 with '=' padding, 3 bytes to 4 characters: "ab" gives "YWI=" and "a" gives
// "YQ==".
std::string Base64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Whole groups of three bytes; a remainder of one or two bytes is padded below.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// An empty `what` returns at once, since find would match it at every position; the search resumes
// after the inserted text, so a `with` that contains `what` is not replaced again.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty())
        return;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// A server may echo what it was sent; an error text never carries the password, plain or in
// the Base64 form AUTH LOGIN sent it in.
std::string WithoutPassword(std::string text, const std::string& password) {
    ReplaceAll(text, password, "***");
    ReplaceAll(text, Base64(password), "***");
    return text;
}

bool IsLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr))
            return true;
        // Bytes 12 to 15 of a mapped address hold the IPv4 address, so byte 12 is its first octet.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            return v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Host names and address literals only: nothing that could change the meaning of the URL.
bool IsPlainHost(const std::string& server) {
    if (server.empty())
        return false;
    // Letters, digits and . - _ : [ ] only; any other character, such as '/', '@', '?', '#' or a
    // space, makes the server name unusable in the URL.
    return std::all_of(server.begin(), server.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr(".-_:[]", c) != nullptr;
    });
}

// An IPv6 literal needs brackets in a URL, so "::1" becomes "[::1]"; a name without ':' or an
// already bracketed literal is kept as it is.
std::string HostForUrl(const std::string& server) {
    if (server.find(':') != std::string::npos && server.front() != '[')
        return "[" + server + "]";
    return server;
}

// What curl's trace tells about the exchange so far. Only flags and reply lines are kept;
// the lines the client sends are looked at for their command word and then forgotten, since
// the AUTH LOGIN exchange carries the login and the password.
struct Trace {
    // True from an EHLO command until the last line of its reply, while the offered extensions are
    // collected.
    bool InEhloReply = false;
    // True from an AUTH command until a final reply other than 334; in between, sent lines are not
    // looked at.
    bool InAuth = false;
    bool OfferedStartTls = false;
    bool OfferedAuth = false;
    bool LoginAccepted = false;
    bool RefusedAddress = false; // a login would have gone unencrypted beyond loopback
    // Set by Open when a clear login is allowed because the server name is loopback; then each
    // address curl actually connects to must itself be loopback.
    bool NeedLoopback = false;
    // The latest reply line received, quoted by ConnectError when it is a 4xx or 5xx answer.
    std::string LastReply;

    void Sent(const std::string& line) {
        if (InAuth)
            return; // the login and the password, Base64-encoded
        // The command word is the text before the first space or line end, e.g. "EHLO" from "EHLO
        // host".
        const std::string verb = Upper(line.substr(0, line.find_first_of(" \r\n")));
        InEhloReply = verb == "EHLO";
        // A new EHLO, such as the one after STARTTLS, collects the offered extensions afresh.
        if (InEhloReply) {
            OfferedStartTls = false;
            OfferedAuth = false;
        }
        InAuth = verb == "AUTH";
    }

    void Received(const std::string& line) {
        if (line.size() < 3)
            return;
        LastReply = line;
        // "250-STARTTLS" continues a reply and "250 AUTH LOGIN" ends it; a bare three-digit code
        // also ends it.
        const bool last = line.size() == 3 || line[3] == ' ';
        if (InEhloReply && line.compare(0, 3, "250") == 0 && line.size() > 4) {
            // The keyword follows the code and its separator, e.g. "AUTH LOGIN PLAIN" from
            // "250-AUTH LOGIN PLAIN"; the "AUTH=" form counts as an AUTH offer too.
            const std::string word = Upper(line.substr(4));
            if (word.compare(0, 8, "STARTTLS") == 0)
                OfferedStartTls = true;
            if (word == "AUTH" || word.compare(0, 5, "AUTH ") == 0 ||
                word.compare(0, 5, "AUTH=") == 0)
                OfferedAuth = true;
        }
        // 334 asks for the next credential; any other final reply ends the exchange, and only 235
        // counts as an accepted login.
        if (InAuth && last && line.compare(0, 3, "334") != 0) {
            InAuth = false;
            LoginAccepted = line.compare(0, 3, "235") == 0;
        }
        if (last)
            InEhloReply = false;
    }
};

// Only protocol lines in either direction are looked at; payload data and curl's own info text are
// dropped.
int OnTrace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto& trace = *static_cast<Trace*>(user);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    if (type == CURLINFO_HEADER_OUT && trace.InAuth)
        return 0; // not even copied
    // One chunk may hold several lines; each is split at '\n' and loses its trailing '\r' before
    // Sent or Received sees it.
    const std::string text(data, size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (type == CURLINFO_HEADER_OUT)
            trace.Sent(line);
        else
            trace.Received(line);
        start = end + 1;
    }
    return 0;
}

// Returning CURL_SOCKET_BAD makes curl fail the connect with CURLE_COULDNT_CONNECT, which
// ConnectError explains through RefusedAddress.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto& trace = *static_cast<Trace*>(user);
    if (trace.NeedLoopback && !IsLoopbackAddress(&address->addr)) {
        trace.RefusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    // SOCK_CLOEXEC keeps the socket from being inherited by programs this process executes.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// curl asks this between its steps, also while it waits for the greeting; non-zero ends
// curl_easy_perform with CURLE_ABORTED_BY_CALLBACK.
int WatchStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // The user data is the Connection's Stop member; a default-constructed token, as SendMailSteps
    // passes, never reports a stop request.
    return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

struct Reply {
    int Code = 0;
    std::string Text; // the last line
};

// One SMTP connection, connected by curl and then driven line by line.
class Connection {
  public:
    Connection(const SmtpAccount& account, std::stop_token stop)
        : Account(account), Stop(std::move(stop)) {}
    // Handle stays null when Open stopped before curl_easy_init or that call failed.
    ~Connection() {
        if (!Handle)
            return;
        // curl would say QUIT once more on cleanup and wait for the answer; the exchange is
        // over, so the socket is closed first and that attempt fails at once.
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(Handle, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
            socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
        curl_easy_cleanup(Handle);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open();
    bool Command(const std::string& line, Reply& reply);
    bool SendMessage(const std::string& message, Reply& reply);
    // QUIT and its answer; true on 221.
    bool Quit(Reply& reply) { return Command("QUIT", reply) && reply.Code == 221; }

    // Why the last step failed, without the password.
    std::string Error() const { return WithoutPassword(Why, Account.Password); }

  private:
    // Keeps the reason for Error and returns false, so each failing step reads as return
    // Fail(...).
    bool Fail(std::string why) {
        Why = std::move(why);
        return false;
    }
    std::string ConnectError(CURLcode code) const;
    bool WaitFor(short events, Clock::time_point deadline);
    bool SendAll(const std::string& bytes);
    bool ReadReply(Reply& reply);

    // A reference: the Connection must not outlive the account it was built from.
    const SmtpAccount& Account;
    // curl keeps a pointer to this member as its progress data, so a Connection is neither copied
    // nor moved.
    const std::stop_token Stop;
    CURL* Handle = nullptr;
    Trace Seen;
    // curl writes its detailed error text here; as a member array it lives as long as the handle
    // that points to it.
    char CurlError[CURL_ERROR_SIZE] = {};
    // Bytes read but not yet consumed; lines that arrive after a complete reply stay here for the
    // next ReadReply.
    std::string Received;
    std::string Why;
};

bool Connection::Open() {
    // Checked before anything is built from the server name, since it becomes part of the URL.
    if (!IsPlainHost(Account.Server))
        return Fail(Account.Server.empty()
                        ? "No SMTP server is set."
                        : "\"" + Account.Server + "\" is not a server name or address.");
    InitCurl();
    Handle = curl_easy_init();
    if (!Handle)
        return Fail("The mail library could not be started.");

    // libcurl takes the path of an SMTP URL as the EHLO domain, so the name is escaped into the
    // path; it falls back to the host name and then to "localhost".
    std::string helo = Account.HeloName.empty() ? HostName() : Account.HeloName;
    if (helo.empty())
        helo = "localhost";
    char* escaped = curl_easy_escape(Handle, helo.c_str(), static_cast<int>(helo.size()));
    const std::string url = std::string(Account.ImplicitTls ? "smtps://" : "smtp://") +
                            HostForUrl(Account.Server) + ":" + std::to_string(Account.Port) + "/" +
                            (escaped ? escaped : "localhost");
    curl_free(escaped);

    // A login goes unencrypted only to this machine's loopback; anywhere else the connection
    // must switch to TLS before it, or it is not sent.
    const bool clearLoginAllowed = IsLoopbackServer(Account.Server);
    Seen.NeedLoopback = Account.LoginRequired && !Account.ImplicitTls && clearLoginAllowed;
    // CURLUSESSL_ALL makes a missing or failed STARTTLS end the connect with CURLE_USE_SSL_FAILED
    // before any login; CURLUSESSL_TRY uses TLS when offered and goes on without it otherwise.
    const long useSsl =
        Account.LoginRequired && !clearLoginAllowed ? CURLUSESSL_ALL : CURLUSESSL_TRY;
    // At least one second, even for a zero or negative setting; SendAll and ReadReply apply the
    // same floor.
    const long seconds = std::max(1, Account.ReplySeconds);

    curl_easy_setopt(Handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(Handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CONNECT_ONLY makes curl_easy_perform stop after connecting, TLS and login, leaving the
    // socket to curl_easy_send and curl_easy_recv.
    curl_easy_setopt(Handle, CURLOPT_CONNECT_ONLY, 1L);
    // Keeps curl from using signals for its timeouts, which matters when more than one thread uses
    // curl.
    curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    curl_easy_setopt(Handle, CURLOPT_USE_SSL, useSsl);
    curl_easy_setopt(Handle, CURLOPT_ERRORBUFFER, CurlError);
    curl_easy_setopt(Handle, CURLOPT_DEBUGFUNCTION, OnTrace);
    curl_easy_setopt(Handle, CURLOPT_DEBUGDATA, &Seen);
    curl_easy_setopt(Handle, CURLOPT_VERBOSE, 1L); // into OnTrace only
    curl_easy_setopt(Handle, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    curl_easy_setopt(Handle, CURLOPT_OPENSOCKETDATA, &Seen);
    curl_easy_setopt(Handle, CURLOPT_XFERINFOFUNCTION, WatchStop);
    curl_easy_setopt(Handle, CURLOPT_XFERINFODATA, &Stop);
    // curl calls the transfer-info callback only when progress is switched on.
    curl_easy_setopt(Handle, CURLOPT_NOPROGRESS, 0L);
    std::string caFile = Account.CaFile;
    // The account's own CA file comes first; the environment variable is read only when the
    // account names none.
    if (caFile.empty())
        if (const char* fromTest = std::getenv("CORVANE_SMTP_CA_FILE"))
            caFile = fromTest;
    if (!caFile.empty())
        curl_easy_setopt(Handle, CURLOPT_CAINFO, caFile.c_str());
    curl_slist* connectTo = nullptr;
    if (!Account.ConnectTo.empty()) {
        const std::string rule = "::" + Account.ConnectTo;
        connectTo = curl_slist_append(nullptr, rule.c_str());
        curl_easy_setopt(Handle, CURLOPT_CONNECT_TO, connectTo);
    }
    if (Account.LoginRequired) {
        curl_easy_setopt(Handle, CURLOPT_USERNAME, Account.Login.c_str());
        curl_easy_setopt(Handle, CURLOPT_PASSWORD, Account.Password.c_str());
        // Forces AUTH LOGIN, whose Base64 form WithoutPassword also hides.
        curl_easy_setopt(Handle, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    const CURLcode code = curl_easy_perform(Handle);
    // The option is cleared before the list is freed, so the handle keeps no pointer into freed
    // memory.
    curl_easy_setopt(Handle, CURLOPT_CONNECT_TO, nullptr);
    curl_slist_free_all(connectTo);
    if (code != CURLE_OK)
        return Fail(ConnectError(code));
    if (Account.LoginRequired && !Seen.LoginAccepted) {
        // curl goes on without logging in when the server offers no AUTH.
        Reply ignored;
        const std::string why = Seen.OfferedAuth
                                    ? "The server did not accept the login."
                                    : "The server offers no login (AUTH), so the login was "
                                      "not sent.";
        Quit(ignored);
        return Fail(why);
    }
    return true;
}

// A fixed sentence per curl code, then curl's own error text in parentheses and the last 4xx or
// 5xx reply, e.g. "The server did not accept the login. (...) The server said: 535 ..."; a stop
// gives only the stop text.
std::string Connection::ConnectError(CURLcode code) const {
    std::string why;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        why = "The server name could not be resolved.";
        break;
    case CURLE_COULDNT_CONNECT:
        why = Seen.RefusedAddress ? "The server is not on this computer and the connection "
                                    "would not be encrypted, so the login was not sent."
                                  : "Nothing answers at this address and port.";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        why = "The server did not answer in time.";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        return kStoppedText;
    case CURLE_USE_SSL_FAILED:
        why = "The server offers no encryption (STARTTLS), so the login was not sent.";
        break;
    case CURLE_LOGIN_DENIED:
        why = "The server did not accept the login.";
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        why = "The server's certificate could not be verified.";
        break;
    case CURLE_SSL_CONNECT_ERROR:
        why = "The encrypted connection could not be set up.";
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        why = "The server did not answer as an SMTP server.";
        break;
    default:
        why = curl_easy_strerror(code);
        // curl's texts may lack a final period; one is added so the additions read as separate
        // sentences.
        if (!why.empty() && why.back() != '.')
            why += '.';
        break;
    }
    if (CurlError[0] != '\0')
        why += std::string(" (") + CurlError + ")";
    if (!Seen.LastReply.empty() && Seen.LastReply[0] >= '4' && Seen.LastReply[0] <= '5')
        why += " The server said: " + Seen.LastReply;
    return why;
}

// Polls at most kStopPollMs at a time so a stop is noticed; with 250 ms left it polls 100, 100 and
// 50 ms. False on deadline, stop, poll error or no socket.
bool Connection::WaitFor(short events, Clock::time_point deadline) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(Handle, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
        socket == CURL_SOCKET_BAD)
        return false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || Stop.stop_requested())
            return false;
        pollfd watch{socket, events, 0};
        const int ready =
            ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), kStopPollMs)));
        if (ready > 0)
            return true;
        // EINTR just polls again with the time then left.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool Connection::SendAll(const std::string& bytes) {
    // One deadline for the whole send, not one for each piece.
    const auto deadline = Clock::now() + std::chrono::seconds(std::max(1, Account.ReplySeconds));
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t sent = 0;
        const CURLcode code =
            curl_easy_send(Handle, bytes.data() + done, bytes.size() - done, &sent);
        // curl_easy_send may take only part of the bytes; the loop goes on from where it stopped.
        if (code == CURLE_OK) {
            done += sent;
            continue;
        }
        if (code != CURLE_AGAIN)
            return Fail(std::string("The connection to the server broke (") +
                        curl_easy_strerror(code) + ").");
        if (!WaitFor(POLLOUT, deadline))
            return Fail(Stop.stop_requested() ? kStoppedText
                                              : "The server did not take the data in time.");
    }
    return true;
}

bool Connection::ReadReply(Reply& reply) {
    // One deadline for a whole reply, however many lines it has.
    const auto deadline = Clock::now() + std::chrono::seconds(std::max(1, Account.ReplySeconds));
    for (;;) {
        // Complete lines already buffered are taken first: "250-SIZE" is skipped and "250 OK"
        // returns code 250.
        for (std::size_t end = Received.find('\n'); end != std::string::npos;
             end = Received.find('\n')) {
            std::string line = Received.substr(0, end);
            Received.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const bool numbered =
                line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3,
                                                [](char c) { return c >= '0' && c <= '9'; });
            // Every reply line must start with three digits; anything else ends the exchange.
            if (!numbered)
                return Fail("The server's answer could not be read.");
            if (line.size() == 3 || line[3] == ' ') {
                reply.Code = std::stoi(line.substr(0, 3));
                reply.Text = line;
                return true;
            }
        }
        // More than 64 KiB without a final line is not taken as a reply, which bounds the buffer.
        if (Received.size() > 65536)
            return Fail("The server's answer could not be read.");
        char chunk[4096];
        std::size_t got = 0;
        const CURLcode code = curl_easy_recv(Handle, chunk, sizeof chunk, &got);
        if (code == CURLE_OK) {
            // CURLE_OK with zero bytes means the server closed its side.
            if (got == 0)
                return Fail("The server closed the connection.");
            Received.append(chunk, got);
            continue;
        }
        if (code != CURLE_AGAIN)
            return Fail(std::string("The connection to the server broke (") +
                        curl_easy_strerror(code) + ").");
        if (!WaitFor(POLLIN, deadline))
            return Fail(Stop.stop_requested() ? kStoppedText
                                              : "The server did not answer in time.");
    }
}

// False only when the exchange itself broke; a refusal still returns true, with its code in reply
// for the caller to judge.
bool Connection::Command(const std::string& line, Reply& reply) {
    return SendAll(line + "\r\n") && ReadReply(reply);
}

// The message as DATA carries it: CRLF line ends, a leading "." doubled, ended by ".".
std::string DataText(const std::string& message) {
    std::string out;
    // Room for the added CRs, doubled dots and end marker; an estimate, the string still grows if
    // needed.
    out.reserve(message.size() + message.size() / 32 + 8);
    std::size_t start = 0;
    // E.g. "a" LF ".b" gives "a" CRLF "..b" CRLF "." CRLF; a final newline adds no empty line, and
    // an empty message gives only "." CRLF.
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine)
            end = message.size();
        std::size_t stop = end;
        // A line already ending in CRLF loses its CR here, so it is not written twice.
        if (stop > start && message[stop - 1] == '\r')
            --stop;
        if (message[start] == '.')
            out += '.';
        out.append(message, start, stop - start);
        out += "\r\n";
        start = end + 1;
    }
    out += ".\r\n";
    return out;
}

// The final reply after the end marker tells whether the server took the message.
bool Connection::SendMessage(const std::string& message, Reply& reply) {
    return SendAll(DataText(message)) && ReadReply(reply);
}

// An address goes into a command line between "<" and ">": nothing that ends or leaves it.
bool IsSafeAddress(const std::string& address) {
    // Rejecting control characters, CR and LF among them, keeps an address from ending the command
    // line and starting another.
    return !address.empty() && std::none_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '<' || c == '>';
    });
}

SmtpResult Failed(std::string why) {
    return SmtpResult{false, std::move(why)};
}

} // namespace

bool UsesImplicitTls(uint32_t port) {
    return port == 465;
}

bool IsLoopbackServer(const std::string& server) {
    std::string name = server;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    if (name == "localhost" ||
        (name.size() > 10 && name.compare(name.size() - 10, 10, ".localhost") == 0))
        return true;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    in_addr v4{};
    if (::inet_pton(AF_INET, name.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, name.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

namespace {

// Says goodbye after a refusal; the refusal's own answer is what the user is told.
SmtpResult Refused(Connection& connection, const std::string& what, const Reply& refusal) {
    const std::string said = refusal.Text;
    Reply goodbye;
    connection.Quit(goodbye);
    return Failed(what + said);
}

// Checks the input before connecting, then MAIL FROM, one RCPT TO per recipient, DATA, the message
// and QUIT; a broken exchange reports the connection's error, a refusal the server's reply.
SmtpResult SendMailSteps(const SmtpAccount& account, const std::string& sender,
                         const std::vector<std::string>& recipients, const std::string& message) {
    if (recipients.empty())
        return Failed("The message has no recipient.");
    if (!IsSafeAddress(sender))
        return Failed("The sender address is not valid.");
    for (const std::string& recipient : recipients)
        if (!IsSafeAddress(recipient))
            return Failed("\"" + recipient + "\" is not a valid address.");

    // A default stop token, so a send cannot be stopped midway and ends only by finishing, failing
    // or timing out.
    Connection connection(account, {});
    if (!connection.Open())
        return Failed(connection.Error());
    Reply reply;
    if (!connection.Command("MAIL FROM:<" + sender + ">", reply))
        return Failed(connection.Error());
    if (reply.Code != 250)
        return Refused(connection, "The server refused the sender. The server said: ", reply);
    // A refused recipient does not end the send; the message goes on when at least one is
    // accepted, and only the last refusal text is reported when none is.
    int accepted = 0;
    std::string refusal;
    for (const std::string& recipient : recipients) {
        if (!connection.Command("RCPT TO:<" + recipient + ">", reply))
            return Failed(connection.Error());
        if (reply.Code == 250 || reply.Code == 251)
            ++accepted;
        else
            refusal = reply.Text;
    }
    if (accepted == 0) {
        connection.Quit(reply);
        return Failed("The server accepted none of the recipients. The server said: " + refusal);
    }
    if (!connection.Command("DATA", reply))
        return Failed(connection.Error());
    if (reply.Code != 354)
        return Refused(connection, "The server refused the message. The server said: ", reply);
    if (!connection.SendMessage(message, reply))
        return Failed(connection.Error());
    if (reply.Code != 250)
        return Refused(connection, "The server refused the message. The server said: ", reply);
    connection.Quit(reply); // the message is delivered whatever QUIT gets
    return SmtpResult{true, {}};
}

} // namespace

// Every error text is scrubbed once more, since refusals quote server replies that never passed
// through Error().
SmtpResult SmtpSendMail(const SmtpAccount& account, const std::string& sender,
                        const std::vector<std::string>& recipients, const std::string& message) {
    SmtpResult result = SendMailSteps(account, sender, recipients, message);
    result.Error = WithoutPassword(result.Error, account.Password);
    return result;
}

// Connects and logs in as the account says, then only sends QUIT; ConnectFailed covers everything
// up to the login, DisconnectFailed a broken or refused QUIT.
SmtpCheckResult SmtpCheckConnection(const SmtpAccount& account, std::stop_token stop) {
    Connection connection(account, std::move(stop));
    if (!connection.Open())
        return SmtpCheckResult{SmtpCheckOutcome::ConnectFailed, connection.Error()};
    Reply reply;
    if (!connection.Command("QUIT", reply))
        return SmtpCheckResult{SmtpCheckOutcome::DisconnectFailed, connection.Error()};
    if (reply.Code != 221)
        return SmtpCheckResult{SmtpCheckOutcome::DisconnectFailed,
                               "The server did not accept QUIT. The server said: " +
                                   WithoutPassword(reply.Text, account.Password)};
    return SmtpCheckResult{SmtpCheckOutcome::Connected, {}};
}

} // namespace corvane
