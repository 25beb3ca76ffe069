// The workload of bench/side_by_side.py, the same script for the shell and for the bare WebKitGTK
// program. "/" runs it on the message transport (its content security policy blocks the "ipc"
// scheme, so the shell's calls take the message transport there), then moves on to "/request",
// which runs it on the request transport. The
// bare program has no bridge: its calls are a POST to "ipc" or a message "ID|JSON" that it answers
// with window.__answer(ID, JSON). Every call is an echo: the answer is the call's own arguments.
(function () {
  const bridge = window.__TALLYHOP__;
  const transport = location.pathname === '/request' ? 'request' : 'message';
  const pending = new Map();
  let nextId = 1;

  window.__answer = function (id, value) {
    const resolve = pending.get(id);
    pending.delete(id);
    resolve(value);
  };

  // The bare program's POST to `address` with the four headers the shell's page sends on every
  // request call (and so with the preflight they bring).
  function postWithShellHeaders(address, payload) {
    const id = nextId++;
    return fetch(address, {
      method: 'POST',
      body: JSON.stringify(payload),
      headers: {
        'Content-Type': 'application/json',
        'Tallyhop-Callback': '' + id,
        'Tallyhop-Error': '' + (id + 1),
        'Tallyhop-Invoke-Key': 'bench',
      },
    });
  }

  // The same page-side protocol work as the shell's, without the shell.
  function callWithShellHeaders(payload) {
    return postWithShellHeaders('ipc://localhost/echo', payload).then((response) =>
      response.json()
    );
  }

  // The same, with what the shell's page reads of the answer (its result header) and what the
  // bare program then does natively too (reading the call's headers, answering with that header):
  // the least program that speaks the shell's request protocol.
  function callWithProtocol(payload) {
    return postWithShellHeaders('ipc://localhost/protocol', payload).then((response) => {
      if (response.headers.get('Tallyhop-Response') !== 'ok') {
        throw new Error('the protocol echo failed');
      }
      return response.json();
    });
  }

  // The same again, with what the shell's page keeps per call besides: invoke's two callbacks,
  // registered in a Map, and both removed when either runs. (The shell draws its ids at random;
  // the Map costs the same with the page's own counter.) On this engine a small Map that entries
  // keep entering and leaving is rebuilt every few calls, and the garbage it leaves brings the
  // collector round more often.
  const registry = new Map();

  function callWithRegistry(payload) {
    return new Promise((resolve, reject) => {
      const success = nextId++;
      registry.set(success, (value) => {
        registry.delete(success);
        registry.delete(failure);
        resolve(value);
      });
      const failure = nextId++;
      registry.set(failure, (reason) => {
        registry.delete(success);
        registry.delete(failure);
        reject(reason);
      });
      callWithProtocol(payload).then(
        (value) => registry.get(success)(value),
        (reason) => registry.get(failure)(reason)
      );
    });
  }

  function call(payload) {
    if (bridge) {
      return bridge.invoke('plugin:bench|echo', payload);
    }
    if (transport === 'request') {
      return fetch('ipc://localhost/echo', {
        method: 'POST',
        body: JSON.stringify(payload),
        headers: { 'Content-Type': 'application/json' },
      }).then((response) => response.json());
    }
    return new Promise((resolve) => {
      const id = nextId++;
      pending.set(id, resolve);
      window.webkit.messageHandlers.ipc.postMessage(id + '|' + JSON.stringify(payload));
    });
  }

  function median(values) {
    const sorted = values.slice().sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
  }

  // Microseconds per call, awaited one after another; the median of three rounds. Each way first
  // makes as many calls as it times, untimed: the script engine moves a function to a faster tier
  // only after many calls, and the more code a call runs the more calls that takes (the shell's
  // page scripts need some two thousand). Without it the way timed first, right after the short
  // warm-up, would pay for compiling that the ways timed after it find done.
  async function sequential(calls, send = call) {
    for (let i = 0; i < 3 * calls; i++) {
      await send({});
    }
    const rounds = [];
    for (let round = 0; round < 3; round++) {
      const start = performance.now();
      for (let i = 0; i < calls; i++) {
        await send({});
      }
      rounds.push(((performance.now() - start) * 1000) / calls);
    }
    return median(rounds);
  }

  // Calls per second with `width` calls in flight at any time.
  async function inFlight(width, total, send = call) {
    let started = 0;
    async function worker() {
      while (started < total) {
        started++;
        await send({});
      }
    }
    const start = performance.now();
    const workers = [];
    for (let i = 0; i < width; i++) {
      workers.push(worker());
    }
    await Promise.all(workers);
    return (total * 1000) / (performance.now() - start);
  }

  // Milliseconds per call whose argument and answer each carry `size` characters: the mean of
  // `repeats` calls awaited one after another (the page's clock is too coarse for one small call).
  async function payload(size, repeats) {
    const data = 'x'.repeat(size);
    const start = performance.now();
    for (let i = 0; i < repeats; i++) {
      const answer = await call({ data: data });
      if (!answer || answer.data.length !== size) {
        throw new Error('the echo lost data at ' + size);
      }
    }
    return (performance.now() - start) / repeats;
  }

  async function run() {
    const settings = window.BENCH_SETTINGS;
    for (let i = 0; i < 50; i++) {
      await call({}); // warm-up; on "/" the shell's transport choice settles here
    }
    const result = { sequential: await sequential(settings.calls) };
    // The shell always sends its four headers and reads them; the bare program measures each way.
    const bareRequest = transport === 'request' && !bridge;
    result.sequentialShellHeaders = bareRequest
      ? await sequential(settings.calls, callWithShellHeaders)
      : result.sequential;
    result.sequentialProtocol = bareRequest
      ? await sequential(settings.calls, callWithProtocol)
      : result.sequential;
    result.sequentialRegistry = bareRequest
      ? await sequential(settings.calls, callWithRegistry)
      : result.sequential;
    // Ten times the sequential calls: at tens of microseconds a call, fewer end within the
    // machine's jitter.
    for (const width of [1, 10, 100, 1000]) {
      const total = Math.max(10 * settings.calls, 2 * width);
      result['inflight' + width] = await inFlight(width, total);
      result['inflightProtocol' + width] = bareRequest
        ? await inFlight(width, total, callWithProtocol)
        : result['inflight' + width];
      result['inflightRegistry' + width] = bareRequest
        ? await inFlight(width, total, callWithRegistry)
        : result['inflight' + width];
    }
    for (const [size, repeats] of settings.payloads) {
      result['payload' + size] = await payload(size, repeats);
    }
    return result;
  }

  // bench/cpu_per_call.py, bench/instructions_per_call.py and bench/page_scripts_alone.py run a
  // workload of their own with the same call (and the same calls in flight); for the bare
  // program's request transport, BENCH_SETTINGS.bareCall picks its way, and benchWays holds them
  // all.
  if (window.BENCH_SETTINGS.callOnly) {
    const bareCalls = {
      plain: call,
      shellHeaders: callWithShellHeaders,
      protocol: callWithProtocol,
      registry: callWithRegistry,
      // The shell's own page scripts, put in the bare program's page by bench/cpu_per_call.py
      // under another name, calling the protocol echo: what the shell's native side costs apart.
      bridge: (payload) => window.__TALLYHOP_BENCH__.invoke('protocol', payload),
    };
    const bareCall = window.BENCH_SETTINGS.bareCall || 'plain';
    window.benchCall = transport === 'request' && !bridge ? bareCalls[bareCall] : call;
    window.benchWays = bareCalls;
    window.benchInFlight = (width, total) => inFlight(width, total, window.benchCall);
    return;
  }

  window.addEventListener('load', async () => {
    if (transport === 'message') {
      await report('loaded', { at: Date.now() });
    }
    try {
      await report(transport, await run());
    } catch (e) {
      await report('failed', String(e && e.stack ? e.stack : e));
      return;
    }
    if (transport === 'message') {
      location.href = '/request';
    }
  });
})();
