#!/usr/bin/python3
"""A real SMTP server on 127.0.0.1 for the mail tests (aiosmtpd from Debian).

Listens on a port the system picks and prints "PORT <n>" on stdout once it accepts
connections. Every command it receives is appended to DIR/session.log (AUTH exchanges as
"AUTH <mechanism>" and their outcome only), every accepted message is written to
DIR/message-<n>.eml with its envelope in DIR/message-<n>.json.

  --dir DIR            where the records go (also the certificate, when TLS is asked for)
  --tls MODE           none (default), starttls (offered after EHLO) or implicit (TLS from
                       the first byte, as on port 465); the certificate is self-signed for
                       127.0.0.1, localhost and mail.example.com and written to DIR/cert.pem,
                       which the client trusts
  --login USER:PASS    offer AUTH (also without TLS) and accept only this login; mail from a
                       client that did not log in is refused
  --hide-auth          never offer AUTH, and refuse the command
  --echo-login         refuse every login with a reply that repeats the password, plain and
                       in Base64 (a careless server)
  --refuse ADDRESS     refuse this recipient or sender (repeatable)
"""

import argparse
import asyncio
import base64
import json
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, MISSING

# A name outside this machine that the certificate also covers: the client is pointed at it
# and told to connect to 127.0.0.1 instead, to see how it treats a server beyond loopback.
REMOTE_NAME = "mail.example.com"


class Recorder:
    def __init__(self, folder, hide_auth, refused):
        self.folder = folder
        self.hide_auth = hide_auth
        self.refused = set(refused)
        self.count = 0

    def log(self, line):
        with open(os.path.join(self.folder, "session.log"), "a") as f:
            f.write(line + "\n")

    async def handle_HELO(self, server, session, envelope, hostname):
        self.log("HELO " + hostname)
        session.host_name = hostname
        return "250 {}".format(server.hostname)

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.log("EHLO " + hostname + (" tls" if session.ssl is not None else ""))
        session.host_name = hostname
        if self.hide_auth:
            responses = [r for r in responses if not r[4:].startswith("AUTH")]
        return responses

    async def handle_AUTH(self, server, session, envelope, args):
        self.log("AUTH " + args[0])
        if self.hide_auth:
            return "502 5.5.1 Command not implemented"
        return MISSING

    async def handle_MAIL(self, server, session, envelope, address, options):
        if address in self.refused:
            self.log("MAIL " + address + " refused")
            return "553 5.7.1 Sender address rejected: not owned by user"
        self.log("MAIL " + address)
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address in self.refused:
            self.log("RCPT " + address + " refused")
            return "550 5.1.1 No such user here"
        self.log("RCPT " + address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "message-{}".format(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
            "authenticated": bool(session.authenticated),
            "greeting": "EHLO" if session.extended_smtp else "HELO",
            "host_name": session.host_name,
        }
        with open(base + ".json", "w") as f:
            json.dump(record, f)
        self.log("DATA")
        return "250 Message accepted for delivery"

    async def handle_QUIT(self, server, session, envelope):
        self.log("QUIT")
        return "221 Bye"

    async def handle_STARTTLS(self, server, session, envelope):
        return True


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:" + REMOTE_NAME,
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--tls", choices=["none", "starttls", "implicit"], default="none")
    parser.add_argument("--login")
    parser.add_argument("--hide-auth", action="store_true")
    parser.add_argument("--echo-login", action="store_true")
    parser.add_argument("--refuse", action="append", default=[])
    args = parser.parse_args()

    recorder = Recorder(args.dir, args.hide_auth, args.refuse)
    context = make_certificate(args.dir) if args.tls != "none" else None

    options = {"hostname": "mail.test", "auth_require_tls": False}
    if args.login:
        user, password = args.login.split(":", 1)

        def authenticator(server, session, envelope, mechanism, data):
            ok = isinstance(data, LoginPassword) and data.login.decode() == user and \
                data.password.decode() == password
            recorder.log("AUTH " + mechanism + (" accepted" if ok else " refused"))
            if args.echo_login:
                given = data.password.decode()
                echoed = base64.b64encode(data.password).decode()
                return AuthResult(success=False, handled=False,
                                  message="535 5.7.8 Wrong password " + given + " " + echoed)
            return AuthResult(success=ok, handled=False)

        options["authenticator"] = authenticator
        options["auth_required"] = True
    if args.tls == "starttls":
        options["tls_context"] = context

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(recorder, loop=loop, **options), "127.0.0.1", 0,
        ssl=context if args.tls == "implicit" else None))
    port = server.sockets[0].getsockname()[1]
    print("PORT {}".format(port), flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
