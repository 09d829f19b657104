#!/usr/bin/python3
"""Local SMTP server for the mail tests.

Listens on a free port of 127.0.0.1 and prints "PORT <n>" once it accepts connections.
Every connection leaves a file "conn-<n>" in the folder; every accepted message leaves
"<n>.eml" (the raw data as received) and then "<n>.json" (envelope and a summary made
by Python's own mail parser, so the tests check the message with an independent
decoder). Ends when its standard input closes, so it never outlives the test.

  --dir FOLDER       where the files go (required)
  --refuse ADDRESS   answer 550 to RCPT TO of this address (repeatable)
  --silent           accept TCP connections but never answer anything
  --drop-in-data     answer up to DATA (354), then close the connection in the middle of
                     the message
  --silent-after-data
                     answer up to DATA (354), read the whole message, then never answer
                     again (leaves "data-<n>" with the bytes received)
"""
import argparse
import asyncio
import email
import email.policy
import hashlib
import json
import os
import sys
import threading

from aiosmtpd.smtp import SMTP


def write_atomic(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def summary(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    head, _, _ = raw.partition(b"\r\n\r\n")
    out = {
        "header_names": [k for k in msg.keys()],
        "raw_header_block": head.decode("ascii", errors="replace"),
        "header_block_is_ascii": all(b < 128 for b in head),
        "subject": str(msg.get("Subject", "")),
        "from": str(msg.get("From", "")),
        "to": str(msg.get("To", "")),
        "to_addresses": [a.addr_spec for a in msg["To"].addresses] if msg.get("To") else [],
        "to_names": [a.display_name for a in msg["To"].addresses] if msg.get("To") else [],
        "from_address": msg["From"].addresses[0].addr_spec if msg.get("From") else "",
        "from_name": msg["From"].addresses[0].display_name if msg.get("From") else "",
        "has_date": msg.get("Date") is not None,
        "has_message_id": msg.get("Message-ID") is not None,
        "content_type": msg.get_content_type(),
        "defects": [type(d).__name__ for d in msg.defects],
        "body": "",
        "body_charset": "",
        "body_transfer_encoding": "",
        "attachments": [],
    }
    body = msg.get_body(preferencelist=("plain",))
    if body is not None:
        out["body"] = body.get_content()
        out["body_charset"] = body.get_content_charset() or ""
        out["body_transfer_encoding"] = body.get("Content-Transfer-Encoding", "")
    for part in msg.iter_attachments():
        data = part.get_payload(decode=True) or b""
        out["attachments"].append({
            "filename": part.get_filename() or "",
            "sha256": hashlib.sha256(data).hexdigest(),
            "size": len(data),
            "content_type": part.get_content_type(),
            "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
        })
    return out


async def scripted(sink, mode, reader, writer):
    """A small SMTP dialogue of our own for the failures aiosmtpd does not stage."""
    sink.connected()
    n = sink.connections

    async def say(line):
        writer.write(line + b"\r\n")
        await writer.drain()

    try:
        await say(b"220 sink.test ESMTP")
        while True:
            line = await reader.readline()
            if not line:
                return
            cmd = line.strip().upper()
            if cmd.startswith(b"EHLO"):
                await say(b"250-sink.test\r\n250 8BITMIME")
            elif cmd.startswith((b"HELO", b"MAIL", b"RCPT", b"RSET", b"NOOP")):
                await say(b"250 ok")
            elif cmd == b"QUIT":
                await say(b"221 bye")
                return
            elif cmd == b"DATA":
                await say(b"354 go ahead")
                if mode == "drop-in-data":
                    await reader.read(512)      # part of the message, then the line goes dead
                    writer.transport.abort()
                    return
                data = b""
                while not data.endswith(b"\r\n.\r\n"):
                    chunk = await reader.read(65536)
                    if not chunk:
                        return
                    data += chunk
                write_atomic(os.path.join(sink.folder, "data-%d" % n), data)
                await reader.read()             # silent until the client gives up
                return
            else:
                await say(b"500 unknown command")
    finally:
        writer.close()


class Sink:
    def __init__(self, folder, refuse):
        self.folder = folder
        self.refuse = {a.lower() for a in refuse}
        self.messages = 0
        self.connections = 0

    def connected(self):
        self.connections += 1
        write_atomic(os.path.join(self.folder, "conn-%d" % self.connections), b"")

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refuse:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown in local recipient table" % address
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 Ok"

    async def handle_DATA(self, server, session, envelope):
        self.messages += 1
        n = self.messages
        raw = envelope.original_content or envelope.content
        base = os.path.join(self.folder, str(n))
        write_atomic(base + ".eml", raw)
        info = {"mail_from": envelope.mail_from, "rcpt_tos": list(envelope.rcpt_tos)}
        try:
            info["message"] = summary(raw)
        except Exception as e:  # the test reports it; the server keeps going
            info["parse_error"] = repr(e)
        write_atomic(base + ".json", json.dumps(info, ensure_ascii=False, indent=1).encode("utf-8"))
        return "250 2.0.0 Ok: queued as %d" % n


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--refuse", action="append", default=[])
    ap.add_argument("--silent", action="store_true")
    ap.add_argument("--drop-in-data", action="store_true")
    ap.add_argument("--silent-after-data", action="store_true")
    args = ap.parse_args()

    loop = asyncio.get_running_loop()
    sink = Sink(args.dir, args.refuse)
    held = []

    if args.silent:
        async def hold(reader, writer):
            sink.connected()
            held.append(writer)
            await reader.read()     # until the client gives up
            writer.close()
        server = await asyncio.start_server(hold, "127.0.0.1", 0)
    elif args.drop_in_data or args.silent_after_data:
        mode = "drop-in-data" if args.drop_in_data else "silent-after-data"

        async def talk(reader, writer):
            await scripted(sink, mode, reader, writer)
        server = await asyncio.start_server(talk, "127.0.0.1", 0)
    else:
        def factory():
            sink.connected()
            return SMTP(sink, hostname="sink.test", decode_data=False, enable_SMTPUTF8=False)
        server = await loop.create_server(factory, "127.0.0.1", 0)

    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)

    stop = loop.create_future()

    def finish():
        if not stop.done():
            stop.set_result(None)

    def watch_stdin():  # a thread: stdin may be a pipe, a file or /dev/null
        try:
            while sys.stdin.buffer.read1(4096):
                pass
        finally:
            loop.call_soon_threadsafe(finish)

    threading.Thread(target=watch_stdin, daemon=True).start()
    await stop
    server.close()
    for w in held:
        w.close()


if __name__ == "__main__":
    asyncio.run(main())
