'use strict';
// The events per hour as a bar chart in SVG, drawn by our own code. The page's policy allows no
// inline style, so every look is an SVG attribute or a class of console.css. The time axis runs
// hour by hour from the first hour listed to the current one: an hour without events is an empty
// slot, so the quiet hours between busy ones, and since the last, show as gaps.

const hourChartNs = 'http://www.w3.org/2000/svg';
const hourMs = 3600000;
const hourChartSize = { width: 720, height: 280, left: 56, right: 44, top: 16, bottom: 58 };

function svgNode(tag, attributes, text) {
  const node = document.createElementNS(hourChartNs, tag);
  for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, String(value));
  if (text !== undefined) node.textContent = String(text);
  return node;
}

// A round step for the count axis (1, 2 or 5 times a power of ten) giving at most `ticks` steps
// up to `max`.
function countStep(max, ticks) {
  let power = 1;
  for (;;) {
    for (const factor of [1, 2, 5]) {
      if (factor * power * ticks >= max) return factor * power;
    }
    power *= 10;
  }
}

// Every how many hours the time axis gets a label, so that at most `labels` labels fit.
function hourLabelStep(slots, labels) {
  for (const step of [1, 2, 3, 6, 12, 24, 48, 168, 336, 720, 2160, 4320, 8760]) {
    if (slots / step <= labels) return step;
  }
  return Math.ceil(slots / labels);
}

function hourStamp(ms) {
  return new Date(ms).toISOString().slice(0, 16).replace('T', ' ') + 'Z';
}

// Draws `hours` (objects with hourStartMs and count, as the service lists them) into `holder`,
// up to the hour of `nowMs` (the page's clock; the service is on this machine's loopback).
function drawHourChart(holder, hours, nowMs) {
  holder.replaceChildren();
  if (hours.length === 0) {
    const empty = document.createElement('p');
    empty.textContent = 'No events received yet.';
    holder.append(empty);
    return;
  }
  const sorted = [...hours].sort((a, b) => a.hourStartMs - b.hourStartMs);
  const first = sorted[0].hourStartMs;
  const lastHour = Math.max(sorted[sorted.length - 1].hourStartMs, Math.floor(nowMs / hourMs) * hourMs);
  const slots = (lastHour - first) / hourMs + 1;
  const size = hourChartSize;
  const plotWidth = size.width - size.left - size.right;
  const plotHeight = size.height - size.top - size.bottom;
  const slotWidth = plotWidth / slots;
  const bottom = size.top + plotHeight;
  const most = Math.max(...sorted.map((h) => h.count));
  const step = countStep(most, 5);
  const top = step * Math.ceil(most / step);

  const chart = svgNode('svg', {
    viewBox: '0 0 ' + size.width + ' ' + size.height, class: 'hour-chart', role: 'img',
    'aria-label': 'Events per hour, ' + hourStamp(first) + ' to ' + hourStamp(lastHour),
  });

  for (let value = 0; value <= top; value += step) {
    const y = bottom - (value / top) * plotHeight;
    chart.append(svgNode('line', { x1: size.left, x2: size.left + plotWidth, y1: y, y2: y, class: value ? 'grid' : 'axis' }));
    chart.append(svgNode('text', { x: size.left - 6, y: y + 4, class: 'tick count-tick', 'text-anchor': 'end' }, value));
  }
  chart.append(svgNode('line', { x1: size.left, x2: size.left, y1: size.top, y2: bottom, class: 'axis' }));

  // Labels on whole steps of UTC hours (days for a step of a day or more), with the date where
  // the day changes, and at the first label.
  const labelStep = hourLabelStep(slots, 8);
  let lastDay = '';
  for (let slot = 0; slot <= slots; slot += 1) {
    const ms = first + slot * hourMs;
    if ((ms / hourMs) % labelStep !== 0) continue;
    const x = size.left + slot * slotWidth;
    const stamp = hourStamp(ms);
    const day = stamp.slice(5, 10);
    const label = labelStep >= 24 ? day : (day !== lastDay ? day + ' ' : '') + stamp.slice(11, 16);
    lastDay = day;
    chart.append(svgNode('line', { x1: x, x2: x, y1: bottom, y2: bottom + 5, class: 'axis' }));
    chart.append(svgNode('text', { x, y: bottom + 18, class: 'tick hour-tick', 'text-anchor': 'middle' }, label));
  }

  const gap = slotWidth > 6 ? Math.min(slotWidth * 0.15, 6) : 0;
  for (const hour of sorted) {
    const slot = (hour.hourStartMs - first) / hourMs;
    const height = (hour.count / top) * plotHeight;
    const bar = svgNode('rect', {
      x: size.left + slot * slotWidth + gap / 2, y: bottom - height,
      width: Math.max(slotWidth - gap, 1), height, class: 'bar',
      'data-hour-start-ms': hour.hourStartMs, 'data-count': hour.count,
    });
    bar.append(svgNode('title', {}, hourStamp(hour.hourStartMs) + ': ' + hour.count + (hour.count === 1 ? ' event' : ' events')));
    chart.append(bar);
  }

  chart.append(svgNode('text', { x: size.left + plotWidth / 2, y: size.height - 10, class: 'axis-title', 'text-anchor': 'middle' },
    'hour it was received (service clock, UTC)'));
  chart.append(svgNode('text', {
    x: 0, y: 0, class: 'axis-title', 'text-anchor': 'middle',
    transform: 'translate(14 ' + (size.top + plotHeight / 2) + ') rotate(-90)',
  }, 'events'));
  holder.append(chart);
}
