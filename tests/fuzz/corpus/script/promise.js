var order = [];
Promise.resolve(1).then(function (v) { order.push(v); return Promise.reject(new Error('x')); })
	.catch(function (e) { order.push(e.message); });
(async function () { await null; order.push('async'); for await (var v of [1, 2]) order.push(v); })();
var steps = 0;
function again() { if (++steps < 50) Promise.resolve().then(again); }
again();
vntRegisteredFunctionArray.push(async function frame() { await Promise.all([1, 2].map(async function (x) { return x * 2; })); });
vntRegisteredFunctionArray.push(function () { vntRegisteredFunctionArray.push(arguments.callee); });
new Float64Array(1 << 16).fill(0.5);
