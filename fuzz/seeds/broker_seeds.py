#!/usr/bin/env python3
"""Writes the seeds of the broker's and the transport's harnesses, from the protocol's bytes.

Run from this folder. Handle fields hold the place of a handle in the harness's book (1 is the first that the
other side gave), so that a seed means the same objects every time it runs.
"""
import os
import struct


def u16(n): return struct.pack('<H', n)
def u32(n): return struct.pack('<I', n)
def be16(n): return struct.pack('>H', n)
def be32(n): return struct.pack('>I', n)
def name(text): return text.encode() + b'\0'


def msg(code, fields, data=b'', trace=0):
    """A broker message: head, the packed fields as (format, value) pairs, then the data."""
    body = b''.join(struct.pack('<' + f, v) for f, v in fields)
    return u16(code) + u16(trace) + body + data


def names(service, server): return name(service) + name(server)


def register(sctxt, service, server):
    return msg(1, [('I', sctxt), ('I', len(service) + 1), ('I', len(server) + 1)], names(service, server))


def attach(cctxt, service, server):
    return msg(3, [('I', cctxt), ('I', len(service) + 1), ('I', len(server) + 1)], names(service, server))


def sinstall(shndl, iface): return msg(5, [('I', shndl), ('B', 0), ('I', len(iface) + 1)], name(iface))
def suninstall(sctxt, shndl): return msg(6, [('I', sctxt), ('I', shndl)])
def sinit(sctxt, l, n): return msg(7, [('I', sctxt), ('I', l), ('I', n)])
def sterm(sctxt, l, n): return msg(8, [('I', sctxt), ('I', l), ('I', n)])


def soperate(sctxt, shndl, state):
    return msg(9, [('I', sctxt), ('I', shndl), ('B', 1), ('I', 1), ('I', len(state))], state)


def swrite(shndl, chndl, mcode, data):
    return msg(10, [('I', shndl), ('I', chndl), ('H', mcode), ('I', len(data))], data)


def cinstall(chndl, sctxt): return msg(11, [('I', chndl), ('I', sctxt)])
def cuninstall(cctxt, chndl): return msg(12, [('I', cctxt), ('I', chndl)])


def cwrite(shndl, chndl, mcode, data, openid=1):
    return msg(13, [('I', shndl), ('I', chndl), ('H', mcode), ('I', len(data)), ('I', openid)], data)


def connect(cctxt, sctxt): return msg(14, [('I', cctxt), ('I', sctxt)])


def search(*pairs):
    data = b''.join(names(a, b) for a, b in pairs)
    return msg(15, [('H', len(pairs)), ('I', len(data))], data)


def answer(code, *handles): return msg(code, [('I', h) for h in handles])


def sinited(l, n, state):
    return msg(107, [('I', l), ('I', n), ('h', 0), ('B', 1), ('I', 1), ('I', len(state))], state)


def diag_result(records):
    return msg(201, [('h', 0), ('I', len(records))], records)


def mrcrd(fields, rows):
    """A record table: its descriptor (name and type of each field), then the records."""
    dscr = u32(len(fields)) + b''.join(u32(len(n)) + n.encode() + u32(len(t)) + t.encode() for n, t in fields)
    return dscr + u32(len(rows)) + b''.join(rows)


def sequence(*messages):
    """Messages as the dispatcher and the peer harnesses take them: each after its 16-bit length."""
    return b''.join(u16(len(m)) + m for m in messages)


def frame(payload, kind=1): return be16(kind) + be32(len(payload)) + (payload if kind == 1 else b'')


def write(door, seed, data):
    os.makedirs(door, exist_ok=True)
    with open(os.path.join(door, seed), 'wb') as file:
        file.write(data)


def frame_reader():
    # Buffer size, appetite, write piece; then the stream.
    write('frame_reader', 'frames', b'\x04\x02\x00' + frame(b'hello') + frame(b'', 0) + frame(b'') +
          be16(0) + be32(9) + frame(bytes(range(40))))
    write('frame_reader', 'partly_taken', b'\x00\x01\x07' + frame(bytes(range(200))) + frame(b'after'))
    write('frame_reader', 'cut_short', b'\x10\x40\x01' + frame(b'whole') + be16(1) + be32(1000) + b'part')


def message_replies():
    def reply(data): return u32(len(data)) + data
    one = reply(u32(12) + b'abcdefgh')
    chunked = reply(u32(4 + 16) + b'ABCD') + reply(b'EFGHIJKL') + reply(b'MNOP')
    nothing = reply(u32(0))
    write('message_replies', 'pass', b'\x01\x02' + reply(b'ok') + one + chunked + nothing)
    write('message_replies', 'long_next', b'\x00\x00' + reply(b'') + reply(u32(10) + b'ab') +
          reply(b'0123456789') + one + nothing)
    write('message_replies', 'refused', b'\x02\x08' + reply(b'short') + reply(u32(2)))


# The records of the dispatcher's harness besides messages: answers to the client's requests, in their forms,
# and steps of the process's own server and client.
GRANT, REFUSE, EMPTY = b'\x00', b'\x01', b'\x02'
def cut(size): return b'\x03' + bytes([size])
def raw(data): return b'\x04' + bytes([len(data)]) + data
def known(place): return b'\x05' + bytes([place])
def long_(pages): return b'\x06' + bytes([pages])
def status(value): return b'\x07' + struct.pack('<h', value)
def answers(*forms): return u16(0x8000 | len(b''.join(forms))) + b''.join(forms)
ATTACH, DETACH, PROVIDE, WITHDRAW, ASK, ABORT, OPEN_OR_CLOSE, TELL, QUERY, EAGER = range(10)
def step(kind, data=b''): return u16(0x4000 | (1 + len(data))) + bytes([kind]) + data


def broker_dispatch():
    # Book: 1 the process's server "ianaout" on "desk", 2 its client that waits, then the proxies made. The
    # broker's handles lie far above the process's ids, which the book holds alone.
    analog = struct.pack('<d', 2.5)
    write('broker_dispatch', 'server_proxy', sequence(
        sinstall(0x70000005, 'ianaout'), soperate(3, 0x70000005, analog), swrite(3, 0, 13, analog),
        swrite(3, 0, 2, struct.pack('<hH', 0, 1)), swrite(3, 0, 1, b''), connect(2, 3), suninstall(3, 0x70000005)))
    write('broker_dispatch', 'own_server', sequence(
        sinit(1, 0x70000007, 0), cinstall(0x70000009, 1), cwrite(1, 3, 1, analog), cwrite(1, 3, 0, b''),
        sterm(1, 0x70000007, 0), cuninstall(3, 0x70000009), connect(2, 1)))
    write('broker_dispatch', 'proxies', sequence(
        sinstall(7, 'istrdisplay'), soperate(3, 7, u32(0) + u32(2) + b'on' + u32(0)),
        sinstall(8, 'ilistbrowser'), swrite(4, 0, 14, u32(1) + u32(1) + b'a' + u32(0) + u32(0)),
        suninstall(3, 7), suninstall(4, 8)))
    write('broker_dispatch', 'diagnostics', sequence(
        diag_result(mrcrd([('name', 'string'), ('count', 'long')], [u32(3) + b'one' + u32(1)]))))
    # Both refused at first; then the client attaches, the server registers (once cut short), and the client
    # attaches again with a handle that is the server's own id here. Book: 1 and 2 the refused contexts, 3 the
    # client, 4 the server's context that was cut short, 5 the server, 6 the client again, which connects to
    # the server in this process and, once eager, asks from its own callbacks, and detaches and attaches again
    # when the server goes.
    write('broker_dispatch', 'own_answers', answers(REFUSE, REFUSE) + step(ATTACH) + answers(cut(5)) +
          step(PROVIDE) + step(PROVIDE) + step(DETACH) + answers(known(5)) + step(ATTACH) +
          sequence(connect(6, 5)) + step(OPEN_OR_CLOSE) + step(ASK, analog) + step(EAGER) + step(ASK, analog) +
          step(ABORT) + step(TELL) + answers(status(-1)) + step(QUERY, b'desk') + step(QUERY) +
          sequence(diag_result(mrcrd([('name', 'string')], [u32(4) + b'desk']))) +
          answers(GRANT, EMPTY, raw(b'\x01\x00\x00\x00\xff\xff\xff\xff')) + step(WITHDRAW) +
          answers(long_(3)) + step(DETACH) + step(ATTACH))
    # The eager client of a server proxy: asks through it and hears its responses, detaches and attaches again
    # (refused) when the proxy goes, attaches once more, and is refused by a server of another interface,
    # whereupon it attaches again. Book: 1 the server, 2 the client, 3 the proxy, 4 a proxy of another
    # interface, 5 the client refused, 6 the client once more.
    write('broker_dispatch', 'eager_remote', sequence(
        sinstall(0x70000005, 'ianaout'), soperate(3, 0x70000005, analog), connect(2, 3)) + step(EAGER) +
          step(ASK, analog) + sequence(swrite(3, 2, 2, struct.pack('<hH', 0, 1))) + step(ABORT) +
          sequence(swrite(3, 2, 2, struct.pack('<hH', -1, 1)), sinstall(0x70000006, 'idigout')) +
          answers(GRANT, REFUSE) + sequence(suninstall(3, 0x70000005)) + step(ATTACH) +
          sequence(connect(6, 4)))


def local_channel():
    def open_(client): return u16(0x1000) + be16(9) + u32(0x77) + u16(0) + u32(len(client) + 1) + name(client)
    def send(channel, message): return u16(0x1003) + u32(channel) + message
    def fetch(channel, first=True, window=0x200000): return u16(0x1002 if first else 0x1004) + u32(channel) + u32(window)
    def close(channel): return u16(0x1001) + u32(channel)
    state = struct.pack('<d', 1.0)
    # Book: 1 the server of the other process (a stranger's), 2 the channel, 3 the registered server, 4 the
    # attached client, then what the fetches bring.
    write('local_channel', 'connection', open_('house') + send(2, register(0x51, 'ianaout', 'hall')) +
          send(2, attach(0x61, 'ianaout', 'hall')) + fetch(2) + fetch(2, False) +
          send(2, swrite(3, 0, 13, state)) + send(2, cwrite(3, 4, 1, state)) + send(2, swrite(1, 0, 13, state)) +
          send(2, msg(2, [('I', 1), ('I', 0x71)])) + send(2, msg(4, [('I', 4), ('I', 0x61)])) +
          send(2, msg(2, [('I', 3), ('I', 0x51)])) + close(2))
    # A client of the other process's server "ianaout" on "desk". Book: 1 that server, 2 the channel, 3 the
    # attached client, 4 the relay that the server proxy's installation names.
    write('local_channel', 'installation', open_('dial') + send(2, attach(0x61, 'ianaout', 'desk')) +
          fetch(2) + send(2, answer(105, 4, 0x62)) + fetch(2) + fetch(2) +
          send(2, cwrite(4, 3, 1, state)) + send(2, swrite(4, 3, 2, struct.pack('<hH', 0, 1))) + fetch(2) +
          send(2, msg(4, [('I', 3), ('I', 0x61)])) + fetch(2) + send(2, answer(106, 4)) + close(2))
    write('local_channel', 'diagnostics', open_('query') + send(2, msg(200, [('I', 1)], b'\0')) + fetch(2) +
          fetch(2, window=3) + fetch(2, False))
    write('local_channel', 'refusals', open_('x') + send(2, msg(300, [('H', 0)])))


def peer_channel():
    state = struct.pack('<d', 1.0)
    # Book: 1 the broker's own server, which no peer may use, then what the broker gives out.
    # Door 0: the harness is a peer's name client, which the broker's name server serves.
    write('peer_channel', 'name_server', b'\x00' + sequence(
        search(('ifuzz', 'check'), ('ianaout', 'absent')), answer(101, 2, 0x20000001), sinit(2, 0x20000002, 0),
        cinstall(0x20000003, 2), cwrite(2, 3, 1, state), cuninstall(3, 0x20000003), sterm(2, 0x20000002, 0),
        answer(102, 2)))
    # Door 1: the harness is a peer's name server, to which the broker's name client connects.
    write('peer_channel', 'name_client', b'\x01' + sequence(
        register(0x30000001, 'ianaout', 'remote'), sinited(3, 0, state), answer(111, 3, 0x30000002),
        swrite(3, 0, 13, state), swrite(1, 0, 13, state), msg(2, [('I', 1), ('I', 0x51)]),
        msg(2, [('I', 3), ('I', 0x30000001)])))
    # Door 1 again, from a peer of the other byte order, whose lengths come big-endian.
    write('peer_channel', 'name_client_swapped', b'\x09' + sequence(
        msg(1, [('I', 0x30000001)], be32(8) + be32(7) + names('ianaout', 'remote')),
        msg(2, [('I', 3), ('I', 0x30000001)])))
    # Door 2: beacons, each after its length.
    beacon = b'\x00' + b'fuzz'.ljust(33, b'\0')
    write('peer_channel', 'beacons', b'\x02' + bytes([34]) + b'\x00' + b'other'.ljust(33, b'\0') +
          bytes([34]) + beacon + bytes([5]) + b'\x01fuzz')


if __name__ == '__main__':
    frame_reader()
    message_replies()
    broker_dispatch()
    local_channel()
    peer_channel()
