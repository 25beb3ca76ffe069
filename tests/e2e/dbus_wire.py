"""The D-Bus wire format, little-endian, as far as the e2e tests speak it themselves: messages with
string, object path, signature and uint32 header fields, framing of what a connection receives,
and a connection to a bus (EXTERNAL authentication, Hello). For a test that must behave as no
library would let a program behave on the bus (take a name and stay silent, answer with errors).

Stdlib only. See README.md in this folder.
"""

import os
import socket
import struct

METHOD_CALL = 1
METHOD_RETURN = 2
ERROR = 3
SIGNAL = 4

# Header field codes.
PATH, INTERFACE, MEMBER, ERROR_NAME, REPLY_SERIAL, DESTINATION, SENDER, SIGNATURE = range(1, 9)

# RequestName flags.
DO_NOT_QUEUE = 4


def pad(data, size):
    """`data` with NUL bytes up to the next multiple of `size`."""
    return data + b"\0" * (-len(data) % size)


def string(data, text):
    """`data` with a string (or object path) appended, aligned as the wire format lays it out."""
    encoded = text.encode()
    return pad(data, 4) + struct.pack("<I", len(encoded)) + encoded + b"\0"


def uint32(data, value):
    return pad(data, 4) + struct.pack("<I", value)


def signature(data, text):
    return data + bytes([len(text)]) + text.encode() + b"\0"


def message(kind, serial, fields, body_signature="", body=b""):
    """A message of `kind` (METHOD_CALL, ERROR, ...) with its header fields [(code, type, value)],
    type "s", "o", "g" or "u"; the body's signature field is added when `body_signature` is set."""
    packed = b""
    for code, field_type, value in fields + ([(SIGNATURE, "g", body_signature)]
                                             if body_signature else []):
        packed = signature(pad(packed, 8) + bytes([code]), field_type)
        if field_type == "g":
            packed = signature(packed, value)
        elif field_type == "u":
            packed = uint32(packed, value)
        else:
            packed = string(packed, value)
    head = bytes([ord("l"), kind, 0, 1]) + struct.pack("<III", len(body), serial, len(packed))
    return pad(head + packed, 8) + body


def bus_call(serial, member, body_signature="", body=b""):
    """A call of the bus itself (org.freedesktop.DBus), e.g. Hello or RequestName."""
    return message(METHOD_CALL, serial,
                   [(PATH, "o", "/org/freedesktop/DBus"), (INTERFACE, "s", "org.freedesktop.DBus"),
                    (MEMBER, "s", member), (DESTINATION, "s", "org.freedesktop.DBus")],
                   body_signature, body)


def kind_of(received):
    return received[1]


def serial_of(received):
    return struct.unpack_from("<I", received, 8)[0]


def header_fields(received):
    """{code: value} of a received message's header (string, object path, signature and uint32
    fields)."""
    fields, offset = {}, 16
    end = 16 + struct.unpack_from("<I", received, 12)[0]
    while offset < end:
        offset += -offset % 8
        code, length = received[offset], received[offset + 1]
        field_type = received[offset + 2:offset + 2 + length].decode()
        offset += 3 + length
        if field_type in ("s", "o"):
            offset += -offset % 4
            size = struct.unpack_from("<I", received, offset)[0]
            fields[code] = received[offset + 4:offset + 4 + size].decode()
            offset += 5 + size
        elif field_type == "g":
            fields[code] = received[offset + 1:offset + 1 + received[offset]].decode()
            offset += 2 + received[offset]
        else:  # "u"
            offset += -offset % 4
            fields[code] = struct.unpack_from("<I", received, offset)[0]
            offset += 4
    return fields


def split_messages(received):
    """The whole messages at the start of `received` and the bytes after them (a message still
    arriving)."""
    messages = []
    while len(received) >= 16:
        body_length, _, fields_length = struct.unpack_from("<III", received, 4)
        size = 16 + fields_length + (-(16 + fields_length) % 8) + body_length
        if len(received) < size:
            break
        messages.append(received[:size])
        received = received[size:]
    return messages, received


def connect(address):
    """A connection to the bus at the unix:path= `address`, authenticated as this user, with its
    Hello sent (serial 1; the answer is left unread)."""
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    connection.connect(address.split("path=", 1)[1].split(",")[0])
    connection.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
    if not connection.recv(4096).startswith(b"OK"):
        connection.close()
        raise AssertionError("the bus refused the connection")
    connection.sendall(b"BEGIN\r\n")
    connection.sendall(bus_call(1, "Hello"))
    return connection
