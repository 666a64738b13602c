#!/usr/bin/python3
"""A local SMTP server for the mail tests.

Listens on 127.0.0.1 and a free port, which it prints as the first line of its output, then serves
until its standard input closes. Modes: none (plain), implicit (TLS from the start), starttls (plain,
STARTTLS offered), nostarttls (plain, STARTTLS not offered). It knows one account and saves each
message as N.eml with N.json beside it (envelope, login, whether the session was encrypted).
"""
import argparse
import asyncio
import base64
import hashlib
import hmac
import json
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

USER = "mailuser@example.com"
PASSWORD = "pa$$ word-42"
TOKEN = "good-bearer-token"


def encrypted(server):
    if server._tls_protocol is not None:
        return True
    return server.transport is not None and server.transport.get_extra_info("ssl_object") is not None


class Handler:
    def __init__(self, directory):
        self.directory = directory
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.directory, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "login": session.auth_data.login.decode("utf-8", "replace")
                       if isinstance(session.auth_data, LoginPassword) else "",
                       "encrypted": encrypted(server)}, f)
        return "250 OK"

    async def _cram(self, server, args, digest):
        challenge = b"<12345.67890@test.local>"
        answer = await server.challenge_auth(challenge)
        if not isinstance(answer, bytes) or b" " not in answer:
            return AuthResult(success=False, handled=False)
        user, mac = answer.rsplit(b" ", 1)
        expected = hmac.new(PASSWORD.encode(), challenge, digest).hexdigest().encode()
        ok = user.decode() == USER and hmac.compare_digest(mac, expected)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(user, b""))

    async def auth_CRAM__MD5(self, server, args):
        return await self._cram(server, args, hashlib.md5)

    async def auth_CRAM__SHA1(self, server, args):
        return await self._cram(server, args, hashlib.sha1)

    async def _bearer(self, server, args, parse):
        if len(args) > 1:
            blob = base64.b64decode(args[1])
        else:
            blob = await server.challenge_auth(b"")
            if not isinstance(blob, bytes):
                return AuthResult(success=False, handled=False)
        user, token = parse(blob.decode())
        if user == USER and token == TOKEN:
            return AuthResult(success=True, auth_data=LoginPassword(user.encode(), b""))
        await server.challenge_auth(b'{"status":"401","schemes":"bearer"}')
        return AuthResult(success=False, handled=False)

    async def auth_XOAUTH2(self, server, args):
        def parse(text):
            fields = dict(f.split("=", 1) for f in text.split("\x01") if "=" in f)
            return fields.get("user", ""), fields.get("auth", "")[len("Bearer "):]
        return await self._bearer(server, args, parse)

    async def auth_OAUTHBEARER(self, server, args):
        def parse(text):
            head, _, rest = text.partition("\x01")
            user = head.split("a=", 1)[1].rstrip(",") if "a=" in head else ""
            fields = dict(f.split("=", 1) for f in rest.split("\x01") if "=" in f)
            return user, fields.get("auth", "")[len("Bearer "):]
        return await self._bearer(server, args, parse)


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == USER \
        and auth_data.password.decode() == PASSWORD
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


async def main():
    # Failed handshakes are what some tests are about: no tracebacks on the test's output.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", default="none", choices=["none", "implicit", "starttls", "nostarttls"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--dir", required=True)
    a = parser.parse_args()
    context = None
    if a.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)
    handler = Handler(a.dir)

    def factory():
        return SMTP(handler, data_size_limit=None, hostname="test.local", ident="Test SMTP",
                    tls_context=context if a.mode == "starttls" else None,
                    authenticator=authenticator, auth_require_tls=False)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0,
                                      ssl=context if a.mode == "implicit" else None)
    print(server.sockets[0].getsockname()[1], flush=True)
    # Serves until the test closes our standard input.
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
