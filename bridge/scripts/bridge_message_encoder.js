// Turns a payload into a request body and its content type. Byte containers and arrays go as
// they are; everything else as JSON, with Maps, byte buffers and objects that choose their own
// form (the serialize hook) converted on the way.
function encodeMessage(value) {
  if (value instanceof ArrayBuffer || ArrayBuffer.isView(value) || Array.isArray(value)) {
    return { contentType: 'application/octet-stream', data: value };
  }
  const data = JSON.stringify(value, function (_key, member) {
    if (member instanceof Map) {
      return Object.fromEntries(member.entries());
    }
    if (member instanceof Uint8Array) {
      return Array.from(member);
    }
    if (member instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(member));
    }
    if (
      member !== null &&
      typeof member === 'object' &&
      '__TALLYHOP_TO_IPC_KEY__' in member
    ) {
      return member['__TALLYHOP_TO_IPC_KEY__']();
    }
    return member;
  });
  return { contentType: 'application/json', data: data };
}
